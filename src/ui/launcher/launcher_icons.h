#pragma once

// The toolbar's image list: the eight icons compiled into the program as SVG
// and drawn at the size asked for, so they stay sharp at every icon size and
// on high-density screens.

#include <QIcon>
#include <QList>

namespace kirvo {

inline constexpr int kLauncherImages = 8;

// Image 1 to 8 drawn at pixels x pixels for each device pixel ratio given;
// an empty icon for any other number.
QIcon launcherImage(int image, int pixels, const QList<qreal>& devicePixelRatios);

// The sides of the program's icon: Small, those up to 32 px, which title
// bars and menus show; All adds 48 to 256 px, which task bars, task
// switchers and docks ask for.
enum class ProgramIconSides { Small, All };

// The program's own icon (image 1) at the sizes window managers ask for,
// each side drawn on the first call that wants it in each application run.
QIcon programIcon(ProgramIconSides sides = ProgramIconSides::All);

}  // namespace kirvo
