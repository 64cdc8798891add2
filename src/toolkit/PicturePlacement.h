#pragma once
#include <QRect>
#include <QSize>

namespace tk {

// Where a picture of `picture` size is drawn in a client area of `client`
// size: scaled to fit with its proportions kept (a small picture is enlarged
// as a large one is reduced), sides truncated, then centred, the offsets
// truncated too. Empty when either size is.
QRect FittedPlacement(QSize picture, QSize client);

} // namespace tk
