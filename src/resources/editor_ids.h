#pragma once
// Resource identifiers of the editor window (editor.rc).

#define IDB_EDITOR24 4200  // the large toolbar's pictures
#define IDB_EDITOR16 4201  // the menus' pictures
