// Where two bodies touch where they stand: circle against circle, circle
// against polygon and polygon against polygon (the separating axes, then
// the incident face clipped to the reference face's sides), in double
// precision in a frame at the first body's position.

#include "K2D/physics/k2dContactGeometry.h"

#include "K2D/physics/k2dCollisionShapes.h"

#include <cmath>
#include <initializer_list>

namespace
{
struct D2
{
   double x, y;
};

inline D2 operator+(const D2& a, const D2& b)
{
   return {a.x + b.x, a.y + b.y};
}
inline D2 operator-(const D2& a, const D2& b)
{
   return {a.x - b.x, a.y - b.y};
}
inline D2 operator*(const D2& a, double s)
{
   return {a.x * s, a.y * s};
}
inline double dot(const D2& a, const D2& b)
{
   return a.x * b.x + a.y * b.y;
}
inline double length(const D2& a)
{
   return std::sqrt(a.x * a.x + a.y * a.y);
}

/// A body's shape in the frame: a circle, or a convex polygon with the
/// outward unit normal of each edge (from vertex i to vertex i + 1; a
/// degenerate edge has none).
struct Shape
{
   bool circle = false;
   D2 centre = {0.0, 0.0};
   double radius = 0.0;
   U32 count = 0;
   D2 v[k2dPhysics::MaxCollisionPolyVertices];
   D2 n[k2dPhysics::MaxCollisionPolyVertices];
   bool hasNormal[k2dPhysics::MaxCollisionPolyVertices];

   /// The body as it stands, relative to origin; false when it has no shape
   /// the solver knows.
   bool build(const k2dPhysics& body, double originX, double originY)
   {
      centre = {(double)body.getPosition().x - originX, (double)body.getPosition().y - originY};
      const k2dPhysics::eCollisionDetection mode = body.getCollisionDetectionMode();
      if (mode == k2dPhysics::CIRCLE)
      {
         circle = true;
         radius = body.getCollisionCircleRadius();
         return true;
      }
      if (mode != k2dPhysics::POLYGON && mode != k2dPhysics::FULL)
         return false;
      const Vector<k2dVector>& local = body.getCollisionPolyLocal();
      count = local.size() < (U32)k2dPhysics::MaxCollisionPolyVertices ? local.size()
                                                                      : (U32)k2dPhysics::MaxCollisionPolyVertices;
      if (count == 0)
         return false;
      const k2dMatrix& m = body.getRotationMatrix();
      for (U32 i = 0; i < count; ++i)
      {
         const double lx = local[i].x, ly = local[i].y;
         v[i] = {centre.x + lx * (double)m.m00 + ly * (double)m.m01, centre.y + lx * (double)m.m10 + ly * (double)m.m11};
      }
      if (count == 1)
      {
         // A point: a circle without radius.
         circle = true;
         centre = v[0];
         radius = 0.0;
         return true;
      }
      for (U32 i = 0; i < count; ++i)
      {
         const D2 e = v[(i + 1) % count] - v[i];
         const double l = length(e);
         hasNormal[i] = l > 1e-9;
         n[i] = hasNormal[i] ? D2{e.y / l, -e.x / l} : D2{0.0, 0.0};
      }
      return true;
   }
};

inline k2dVector toWorld(const D2& p, double originX, double originY)
{
   return k2dVector((F32)(p.x + originX), (F32)(p.y + originY));
}

inline k2dVector toVector(const D2& p)
{
   return k2dVector((F32)p.x, (F32)p.y);
}

inline bool hidden(const k2dHiddenNormals* h, const D2& normal)
{
   return h && h->hides(toVector(normal));
}

/// The greatest separation of q from p along p's face normals (faces whose
/// contact normal the test forbids are passed over), with its face; -1 when
/// every face was passed over. `negate`: the contact normal is the face's
/// reversed (p is the first body, the hidden normals the second's).
double maxSeparation(const Shape& p, const Shape& q, const k2dHiddenNormals* h, bool negate, S32& face)
{
   double best = -1e300;
   face = -1;
   for (U32 i = 0; i < p.count; ++i)
   {
      if (!p.hasNormal[i] || hidden(h, negate ? p.n[i] * -1.0 : p.n[i]))
         continue;
      double s = 1e300;
      for (U32 j = 0; j < q.count; ++j)
      {
         const double d = dot(p.n[i], q.v[j] - p.v[i]);
         if (d < s)
            s = d;
      }
      if (s > best)
      {
         best = s;
         face = (S32)i;
      }
   }
   return best;
}

/// Whether any face of p separates q by more than the skin (a face the
/// contact may not use still proves the bodies apart).
bool separatedBeyond(const Shape& p, const Shape& q, double skin)
{
   for (U32 i = 0; i < p.count; ++i)
   {
      if (!p.hasNormal[i])
         continue;
      double s = 1e300;
      for (U32 j = 0; j < q.count; ++j)
         s = std::fmin(s, dot(p.n[i], q.v[j] - p.v[i]));
      if (s > skin)
         return true;
   }
   return false;
}

struct ClipVertex
{
   D2 p;
   U32 id;
};

/// Keeps the part of the segment on the inner side of the plane
/// (dot(normal, p) <= offset); the point made by the cut takes the id.
U32 clipSegment(const ClipVertex in[2], ClipVertex out[2], const D2& normal, double offset, U32 cutId)
{
   U32 count = 0;
   const double d0 = dot(normal, in[0].p) - offset;
   const double d1 = dot(normal, in[1].p) - offset;
   if (d0 <= 0.0)
      out[count++] = in[0];
   if (d1 <= 0.0)
      out[count++] = in[1];
   if (d0 * d1 < 0.0)
   {
      const double t = d0 / (d0 - d1);
      out[count].p = in[0].p + (in[1].p - in[0].p) * t;
      out[count].id = cutId;
      ++count;
   }
   return count;
}

/// Polygon against polygon.
bool polygons(const Shape& a, const Shape& b, double skin, const k2dHiddenNormals* hiddenB, bool preferB,
              double ox, double oy, k2dContactManifold& out)
{
   if (separatedBeyond(a, b, skin) || separatedBeyond(b, a, skin))
      return false;
   S32 faceA, faceB;
   const double sepA = maxSeparation(a, b, hiddenB, true, faceA);
   const double sepB = maxSeparation(b, a, hiddenB, false, faceB);
   if (faceA < 0 && faceB < 0)
      return false;
   const double tolerance = 0.1 * skin;
   bool referenceB;
   if (faceA < 0)
      referenceB = true;
   else if (faceB < 0)
      referenceB = false;
   else
      referenceB = preferB ? sepB + tolerance >= sepA : sepB > sepA + tolerance;
   const Shape& ref = referenceB ? b : a;
   const Shape& inc = referenceB ? a : b;
   const U32 face = (U32)(referenceB ? faceB : faceA);
   const D2 normal = ref.n[face];

   // The incident face: the other polygon's face most against the normal.
   U32 incident = 0;
   double least = 1e300;
   for (U32 k = 0; k < inc.count; ++k)
   {
      if (!inc.hasNormal[k])
         continue;
      const double d = dot(inc.n[k], normal);
      if (d < least)
      {
         least = d;
         incident = k;
      }
   }
   const U32 flip = referenceB ? 1u : 0u;
   const U32 base = flip | (face << 1) | (incident << 8);
   ClipVertex segment[2] = {{inc.v[incident], base | (0u << 15)}, {inc.v[(incident + 1) % inc.count], base | (1u << 15)}};

   const D2 v1 = ref.v[face];
   const D2 v2 = ref.v[(face + 1) % ref.count];
   D2 tangent = v2 - v1;
   const double l = length(tangent);
   if (!(l > 0.0))
      return false;
   tangent = tangent * (1.0 / l);
   ClipVertex once[2], twice[2];
   if (clipSegment(segment, once, tangent * -1.0, -dot(tangent, v1), base | (2u << 15)) < 2)
      return false;
   if (clipSegment(once, twice, tangent, dot(tangent, v2), base | (3u << 15)) < 2)
      return false;

   // The normal from the second body toward the first.
   const D2 contactNormal = referenceB ? normal : normal * -1.0;
   out.normal = toVector(contactNormal);
   out.count = 0;
   for (U32 i = 0; i < 2; ++i)
   {
      const double separation = dot(normal, twice[i].p - v1);
      if (separation > skin)
         continue;
      const D2 onIncident = twice[i].p;
      const D2 onReference = onIncident - normal * separation;
      k2dContactPoint& point = out.points[out.count++];
      point.onA = toWorld(referenceB ? onIncident : onReference, ox, oy);
      point.onB = toWorld(referenceB ? onReference : onIncident, ox, oy);
      point.separation = (F32)separation;
      point.id = twice[i].id;
   }
   return out.count > 0;
}

/// A circle against a polygon: the normal from the polygon toward the
/// circle, the separation, and the points on the polygon and the circle.
/// `hiddenP`: normals the polygon may not give.
bool circlePolygon(const Shape& c, const Shape& p, double skin, const k2dHiddenNormals* hiddenP, D2& normal,
                   double& separation, D2& onPolygon, D2& onCircle, U32& id)
{
   const double r = c.radius;
   S32 face = -1;
   double best = -1e300;
   for (U32 i = 0; i < p.count; ++i)
   {
      if (!p.hasNormal[i])
         continue;
      const double s = dot(p.n[i], c.centre - p.v[i]);
      if (s > r + skin)
         return false;
      if (hidden(hiddenP, p.n[i]))
         continue;
      if (s > best)
      {
         best = s;
         face = (S32)i;
      }
   }
   if (face < 0)
   {
      // A polygon of two vertices (a segment) or one whose every face is
      // hidden: only a segment gives a contact, at its nearest point.
      if (p.count != 2)
         return false;
      const D2 e = p.v[1] - p.v[0];
      const double ee = dot(e, e);
      const double u = ee > 0.0 ? std::fmin(1.0, std::fmax(0.0, dot(c.centre - p.v[0], e) / ee)) : 0.0;
      onPolygon = p.v[0] + e * u;
      const D2 d = c.centre - onPolygon;
      const double dl = length(d);
      if (dl - r > skin)
         return false;
      normal = dl > 0.0 ? d * (1.0 / dl) : D2{0.0, -1.0};
      separation = dl - r;
      onCircle = c.centre - normal * r;
      id = 0x10000u;
      return true;
   }
   const U32 i = (U32)face;
   const D2 v1 = p.v[i];
   const D2 v2 = p.v[(i + 1) % p.count];
   const D2 faceNormal = p.n[i];
   auto faceContact = [&]() {
      normal = faceNormal;
      separation = best - r;
      onPolygon = c.centre - faceNormal * best;
      onCircle = c.centre - faceNormal * r;
      id = 0x20000u | i;
      return separation <= skin;
   };
   if (best < 1e-9)
      return faceContact();
   // A corner region: the normal runs from the corner to the centre, unless
   // the face on the corner's other side is hidden (a seam in a floor),
   // which makes the corner part of one flat face.
   auto corner = [&](const D2& v, U32 otherFace, U32 cornerId) {
      const bool otherHidden = p.hasNormal[otherFace] && hidden(hiddenP, p.n[otherFace]);
      if (otherHidden)
         return faceContact();
      const D2 d = c.centre - v;
      const double dl = length(d);
      if (dl - r > skin)
         return false;
      normal = dl > 0.0 ? d * (1.0 / dl) : faceNormal;
      separation = dl - r;
      onPolygon = v;
      onCircle = c.centre - normal * r;
      id = 0x30000u | cornerId;
      return true;
   };
   if (dot(c.centre - v1, v2 - v1) <= 0.0)
      return corner(v1, (i + p.count - 1) % p.count, i);
   if (dot(c.centre - v2, v1 - v2) <= 0.0)
      return corner(v2, (i + 1) % p.count, (i + 1) % p.count);
   return faceContact();
}
} // namespace

bool k2dHasContactShape(const k2dPhysics& body)
{
   const k2dPhysics::eCollisionDetection mode = body.getCollisionDetectionMode();
   if (mode == k2dPhysics::CIRCLE)
      return true;
   return (mode == k2dPhysics::POLYGON || mode == k2dPhysics::FULL) && body.getCollisionPolyLocal().size() > 0;
}

bool k2dFindContact(const k2dPhysics& a, const k2dPhysics& b, F32 skin, k2dContactManifold& out,
                    const k2dHiddenNormals* hiddenB, bool preferB, const k2dVector* shiftA)
{
   out.count = 0;
   const double sx = shiftA ? shiftA->x : 0.0, sy = shiftA ? shiftA->y : 0.0;
   const double ox = a.getPosition().x + sx, oy = a.getPosition().y + sy;
   Shape sa, sb;
   if (!sa.build(a, ox - sx, oy - sy) || !sb.build(b, ox, oy))
      return false;
   const double s = skin;
   if (!sa.circle && !sb.circle)
      return polygons(sa, sb, s, hiddenB, preferB, ox, oy, out);

   D2 normal, onA, onB;
   double separation;
   U32 id = 0;
   if (sa.circle && sb.circle)
   {
      const D2 d = sa.centre - sb.centre;
      const double dl = length(d);
      separation = dl - sa.radius - sb.radius;
      if (separation > s)
         return false;
      normal = dl > 1e-9 ? d * (1.0 / dl) : D2{0.0, -1.0};
      onA = sa.centre - normal * sa.radius;
      onB = sb.centre + normal * sb.radius;
   }
   else if (sa.circle)
   {
      if (!circlePolygon(sa, sb, s, hiddenB, normal, separation, onB, onA, id))
         return false;
   }
   else
   {
      // The first body is the polygon: its normal toward the circle is
      // turned round.
      if (!circlePolygon(sb, sa, s, nullptr, normal, separation, onA, onB, id))
         return false;
      normal = normal * -1.0;
      if (hidden(hiddenB, normal))
         return false;
   }
   out.normal = toVector(normal);
   out.count = 1;
   out.points[0].onA = toWorld(onA, ox, oy);
   out.points[0].onB = toWorld(onB, ox, oy);
   out.points[0].separation = (F32)separation;
   out.points[0].id = id;
   return true;
}

bool k2dShapeContains(const k2dPhysics& body, const k2dVector& point)
{
   const k2dPhysics::eCollisionDetection mode = body.getCollisionDetectionMode();
   if (mode == k2dPhysics::CIRCLE)
   {
      const F32 r = body.getCollisionCircleRadius();
      return (point - body.getPosition()).lenSquared() <= r * r;
   }
   if (mode != k2dPhysics::POLYGON && mode != k2dPhysics::FULL)
      return false;
   const k2dPolyOffsets offsets(body);
   if (offsets.count < 3)
      return false;
   return k2dPhysics::polygonContains(offsets.points, offsets.count, point - body.getPosition());
}

void k2dFindHiddenFaces(const k2dPhysics& body, const k2dPhysics* const* others, U32 otherCount,
                        k2dHiddenNormals& hidden)
{
   if (otherCount == 0 || body.getCollisionDetectionMode() == k2dPhysics::CIRCLE)
      return;
   const k2dPolyOffsets offsets(body);
   if (offsets.count < 3)
      return;
   // Just outside the face: past a gap of a few thousandths between the
   // body and its neighbour.
   const F32 out = 0.01f;
   const k2dVector& position = body.getPosition();
   for (U32 i = 0; i < offsets.count; ++i)
   {
      const k2dVector a = offsets.points[i] + position;
      const k2dVector b = offsets.points[(i + 1) % offsets.count] + position;
      k2dVector normal = k2dEdgeOutwardNormal(a, b);
      if (normal.lenSquared() <= 0.0f)
         continue;
      normal = k2dUnit(normal);
      bool covered = true;
      for (F32 along : {0.1f, 0.5f, 0.9f})
      {
         const k2dVector sample = a + (b - a) * along + normal * out;
         bool inside = false;
         for (U32 k = 0; k < otherCount && !inside; ++k)
            inside = others[k] != &body && k2dShapeContains(*others[k], sample);
         if (!inside)
         {
            covered = false;
            break;
         }
      }
      if (covered)
         hidden.add(normal);
   }
}
