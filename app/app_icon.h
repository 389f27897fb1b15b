#pragma once
#include <QIcon>

// The program's icon: a 32 x 32 and a 16 x 16 image in 16 colours, drawn at start-up. Once the
// application has its desktop file name, the larger sizes come from the installed icon of that
// name, so that task bars and window switchers show the picture of the menu entry while the
// title bar keeps the drawn images.
QIcon MakeApplicationIcon();
