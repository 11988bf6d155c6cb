/*
 * Turns collider outlines into convex pieces that Box2D can take, and answers point and bounds
 * questions about such pieces. Decompose drives the work: it cleans the outline, passes a convex
 * one to AddConvex, and cuts a concave one into triangles. An outline that crosses itself or
 * resists cutting is replaced by its convex hull, and the false result tells the caller that the
 * shape changed. Usable is a separate test for pieces too small or malformed to become fixtures.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace rt::shapes {

namespace {
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// Twice the signed area of triangle o, a, b: positive when b lies to the left of the line from o
// to a.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return Cross(a - o, b - o); }
constexpr float kWeld = 0.0025f;          // Box2D welds points closer than half its linear slop
constexpr float kMinArea = 0.0001f;       // smaller pieces are slivers Box2D refuses
constexpr float kMinRadius = 0.001f;

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle; edges count as inside.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // The signs must differ strictly, so segments that merely touch or lie along one line do not
    // count as crossing.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfIntersecting(const std::vector<Vec2>& p) {
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbouring edges
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

void AddConvex(const std::vector<Vec2>& poly, std::vector<Collider2D::Piece>& out) {
    // A fan of pieces of at most 8 points, all sharing the first point.
    size_t n = poly.size();
    if (n <= 8) {
        out.push_back({false, {}, 0, poly});
        return;
    }
    // Steps of 6 make neighbouring pieces share an edge. Ten points give 0 with 1 to 7, then 0
    // with 7 to 9; a step of 7 would leave a gap between them.
    for (size_t start = 1; start + 1 < n; start += 6) {
        Collider2D::Piece piece;
        piece.points.push_back(poly[0]);
        for (size_t i = start; i < n && i <= start + 6; ++i) piece.points.push_back(poly[i]);
        if (piece.points.size() >= 3) out.push_back(piece);
    }
}
}  // namespace

// Positive for counter-clockwise outlines, negative for clockwise ones: the unit square gives 1 or
// -1.
float SignedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return a * 0.5f;
}

std::vector<Vec2> Clean(const std::vector<Vec2>& points) {
    std::vector<Vec2> out;
    // Each point is compared with the last one kept; afterwards, end points that repeat the first
    // are dropped, since outlines close implicitly.
    for (Vec2 p : points)
        if (out.empty() || (p - out.back()).Length() > 1e-6f) out.push_back(p);
    while (out.size() > 1 && (out.front() - out.back()).Length() <= 1e-6f) out.pop_back();
    return out;
}

bool IsConvex(const std::vector<Vec2>& p) {
    size_t n = p.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        float c = Cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
        // Straight corners have no direction, so they neither set nor break the common sign.
        if (std::fabs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    // A five-pointed star drawn in one stroke turns the same way at every corner, so equal signs
    // alone do not prove convexity. An outline with no turn at all leaves sign at 0 and is
    // refused.
    return sign != 0 && !SelfIntersecting(p);
}

// Builds the lower chain from left to right, then the upper chain back, popping points that do not
// make a left turn. The result is counter-clockwise without collinear points; fewer than three
// points come back merely sorted.
std::vector<Vec2> ConvexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The bound t keeps the return pass from popping the finished lower chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The return pass ends on the starting point again, so the last entry is a duplicate.
    h.resize(k - 1);
    return h;
}

bool Decompose(const std::vector<Vec2>& input, std::vector<Collider2D::Piece>& out) {
    std::vector<Vec2> poly = Clean(input);
    if (poly.size() < 3) return true;  // nothing to collide with; the caller warns
    if (IsConvex(poly)) {
        AddConvex(poly, out);
        return true;
    }
    if (SelfIntersecting(poly)) {
        AddConvex(ConvexHull(poly), out);
        return false;
    }
    // The turn test and InTriangle below expect counter-clockwise order; in a clockwise outline
    // the convex corners would look reflex.
    if (SignedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
    // Ear clipping: cut off convex corners that hold no other point, one triangle at a time.
    std::vector<Vec2> rest = poly;
    // Each successful pass removes one point, so this limit is only a backstop.
    size_t guard = rest.size() * rest.size() + 8;
    while (rest.size() > 3 && guard-- > 0) {
        size_t n = rest.size();
        bool cut = false;
        for (size_t i = 0; i < n && !cut; ++i) {
            Vec2 a = rest[(i + n - 1) % n], b = rest[i], c = rest[(i + 1) % n];
            float turn = Cross(a, b, c);
            if (std::fabs(turn) < 1e-9f) {  // a straight corner: drop the point
                rest.erase(rest.begin() + static_cast<long>(i));
                cut = true;
                break;
            }
            if (turn < 0) continue;  // reflex corner
            bool empty = true;
            for (size_t j = 0; j < n && empty; ++j) {
                // The ear's own corners lie on its edges, which InTriangle counts as inside, so
                // they must be skipped.
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (InTriangle(rest[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.push_back({false, {}, 0, {a, b, c}});
            rest.erase(rest.begin() + static_cast<long>(i));
            cut = true;
        }
        if (!cut) break;
    }
    // The last three points form the final triangle: an L of six corners without straight ones
    // takes three cuts and yields four triangles.
    if (rest.size() == 3) {
        out.push_back({false, {}, 0, rest});
        return true;
    }
    // Triangles already cut would overlap the hull, so they are discarded first.
    out.clear();
    AddConvex(ConvexHull(poly), out);
    return false;
}

// The point is inside if it is not clearly on both sides of different edges, so either winding
// works and points on the boundary count as inside.
bool PointInConvex(const std::vector<Vec2>& poly, Vec2 p) {
    size_t n = poly.size();
    if (n < 3) return false;
    bool pos = false, neg = false;
    for (size_t i = 0; i < n; ++i) {
        float c = Cross(poly[i], poly[(i + 1) % n], p);
        if (c > 1e-6f) pos = true;
        if (c < -1e-6f) neg = true;
        if (pos && neg) return false;
    }
    return true;
}

bool PointInPiece(const Collider2D::Piece& piece, Vec2 p) {
    if (piece.circle) return (p - piece.center).Length() <= piece.radius;
    return PointInConvex(piece.points, p);
}

bool Usable(const Collider2D::Piece& piece) {
    if (piece.circle) return piece.radius >= kMinRadius && std::isfinite(piece.radius);
    if (piece.points.size() < 3 || piece.points.size() > 8) return false;
    std::vector<Vec2> welded;
    for (Vec2 p : piece.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        bool unique = true;
        // Points closer than the weld distance count once, so the checks below judge the shape
        // that remains after merging.
        for (Vec2 q : welded)
            if ((p - q).Length() < kWeld) unique = false;
        if (unique) welded.push_back(p);
    }
    if (welded.size() < 3) return false;
    std::vector<Vec2> hull = ConvexHull(welded);
    // A strip of 0.02 by 0.004 keeps its four points, but its area of 0.00008 is below the minimum
    // and it is refused.
    return hull.size() >= 3 && std::fabs(SignedArea(hull)) > kMinArea;
}

Bounds PieceBounds(const Collider2D::Piece& piece) {
    Bounds b;
    if (piece.circle) {
        b.min = piece.center - Vec2(piece.radius, piece.radius);
        b.max = piece.center + Vec2(piece.radius, piece.radius);
        b.valid = true;
        return b;
    }
    // With no points there is no box, so valid is not set here.
    if (piece.points.empty()) return b;
    b.min = b.max = piece.points[0];
    for (Vec2 p : piece.points) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    b.valid = true;
    return b;
}

}  // namespace rt::shapes
