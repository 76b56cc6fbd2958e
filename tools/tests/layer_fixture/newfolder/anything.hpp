// A folder the check never looks at: its includes pass unread.
#pragma once
