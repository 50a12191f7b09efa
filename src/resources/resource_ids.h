#pragma once
// Resource identifiers shared by the resource script and the code.

#define IDI_APP 1
#define IDB_TOOLBAR16 100
#define IDB_TOOLBAR22 101
