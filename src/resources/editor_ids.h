#pragma once
// Resource identifiers of the editor window (editor.rc).

#define IDB_EDITOR24 4200  // the large toolbar's pictures
#define IDB_EDITOR16 4201  // the menus' pictures

// The editor's message texts S01..S30: ids IDS_EDITOR_BASE + 1 .. + 30.
#define IDS_EDITOR_BASE 4100
