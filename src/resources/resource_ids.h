#pragma once
// Resource identifiers shared by the resource script and the code.

#define IDI_APP 1
#define IDB_TOOLBAR16 100
#define IDB_TOOLBAR22 101

// Message texts: a window's collection n has the ids base + 1 .. base + n.
#define IDS_PANEL_BASE 1000
#define IDS_COMMANDS_BASE 2000  // captions of the command table, base + command number
