#pragma once
// Resource identifiers of the editor window (editor.rc).

#define IDB_EDITOR24 4200  // the large toolbar's pictures
#define IDB_EDITOR16 4201  // the menus' pictures

// The image page's own controls.
#define IDC_EDITOR_VIEW 100    // the picture
#define IDC_EDITOR_STATUS 101  // the status bar
