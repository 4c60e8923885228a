#pragma once
// Identifiers shared by texmend.rc and the code that loads its resources.

#define IDI_TEXMEND 1
#define IDI_HELPFORM 2
#define IDI_HELPBUTTON 3
#define IDI_OK 4
#define IDI_CANCEL 5
#define IDI_RETRY 6
