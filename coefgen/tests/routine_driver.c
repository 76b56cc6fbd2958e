/* Filters the words on standard input (one integer a line) with the
   reference routine of a header coefgen wrote (given with -include), in
   blocks of 7 samples so that the state carries over, and prints the
   output words. Built with -DNAME_filter=..., -DWORD_T=int16_t|int32_t. */
#include <stdio.h>
#include <stdlib.h>

int main(void) {
  static WORD_T in[1 << 16], out[1 << 16];
  size_t n = 0, i;
  long long v;
  flt_state_t state = {{0}};
  while (n < sizeof in / sizeof in[0] && scanf("%lld", &v) == 1) in[n++] = (WORD_T)v;
  for (i = 0; i < n; i += 7) flt_filter(&state, in + i, out + i, n - i < 7 ? n - i : 7);
  for (i = 0; i < n; ++i) printf("%lld\n", (long long)out[i]);
  return 0;
}
