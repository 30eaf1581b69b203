#pragma once

// The canvas's blur engine: mask blurs and text shadows rendered offscreen and blurred (QPainter
// has none), and their sprites in the picture store.

#include "platform/picture_key.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

namespace orvanti::blur {

// The transform's scale (the geometric mean of its axes' lengths).
double transformScale(const QTransform& t);

// Renders `draw` into an offscreen layer in device pixels, blurs it by `sigma` local units, lets
// `after` paint into the blurred layer (same coordinates), and composites the layer onto `p`.
// With `flatColour` only the coverage is blurred and painted in that colour. `bounds` (local
// coordinates) must contain everything `draw` paints.
void blurredLayer(QPainter& p, const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw,
                  const std::function<void(QPainter&)>& after,
                  std::optional<QColor> flatColour = std::nullopt);

// The device transform when sprites may serve it: the store is on and the transform keeps pixels
// square (no shear, no perspective) and finite.
std::optional<QTransform> spriteTransform(const QPainter& p);

// A device offset split into whole pixels and the rest, the rest to a millionth of a pixel: an
// offset a whole number of pixels from another, but for the last bits of its arithmetic (a shape
// drawn about a centre snapped to a device pixel), then gets the other's rest, and so the same
// sprite, even where the noise falls on either side of a whole pixel.
std::pair<double, double> wholeAndRest(double v);

// Composites the blurred sprite under `key` (which names the drawing, the blur and the rest of
// the transform), making it first when the key was seen before or the blur `repeats`; false when
// the caller must draw directly (first sight, a sprite too large). `local` maps the sprite's
// coordinates (those `draw` paints in, `bounds` holding all it paints) to device pixels; the
// sprite lands shifted by the whole device pixels (ix, iy).
bool drawSprite(QPainter& p, PictureKey key, const QTransform& local, double ix, double iy,
                const QRectF& bounds, double sigma, const std::function<void(QPainter&)>& draw,
                const std::function<void(QPainter&)>& after, std::optional<QColor> flat, bool repeats);

} // namespace orvanti::blur
