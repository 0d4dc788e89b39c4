#pragma once
// The style's standard icons, loaded at the size a button draws them.
//
// The style builds a standard icon from every picture it has of it (16, 32
// and 128 pixels), decoding all of them when the icon is made; a window with
// a dozen picture buttons pays that on every start.  StandardIcon gives the
// same icon, whose pictures are decoded when first drawn, each size only
// when a drawing needs it.  Where the style's icon may come from elsewhere
// (an icon theme of the desktop, another style, right-to-left), it is the
// style's own icon.
#include <QIcon>
#include <QStyle>

class QWidget;

namespace tervan {

QIcon StandardIcon(QWidget *w, QStyle::StandardPixmap sp);

} // namespace tervan
