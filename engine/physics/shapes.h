#pragma once
// Outline geometry of the physics module: splitting polygons into convex pieces that Box2D
// accepts, and the tests that bounds and point queries share.
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/scene/math.h"

namespace rt::shapes {

float SignedArea(const std::vector<Vec2>& points);
// Drops repeated points (the closing point too).
std::vector<Vec2> Clean(const std::vector<Vec2>& points);
bool IsConvex(const std::vector<Vec2>& points);
std::vector<Vec2> ConvexHull(std::vector<Vec2> points);
// Convex pieces of at most 8 points covering the polygon. Returns false when the outline crosses
// itself; `out` then holds its convex hull.
bool Decompose(const std::vector<Vec2>& points, std::vector<Collider2D::Piece>& out);
// Inside or on the edge of a convex polygon of either winding.
bool PointInConvex(const std::vector<Vec2>& polygon, Vec2 p);
bool PointInPiece(const Collider2D::Piece& piece, Vec2 p);
// Whether Box2D can take the piece (no sliver, no point-sized circle).
bool Usable(const Collider2D::Piece& piece);
Bounds PieceBounds(const Collider2D::Piece& piece);

}  // namespace rt::shapes
