// The scene's quad batch.

#include "K2D/k2dRenderBatch.h"

#include <cstring>
#include <vector>

#include "platform/platformGL.h"

namespace
{
struct Batch
{
   k2dRenderBatch::State state;
   std::vector<GLfloat> vertices;   ///< x y per vertex
   std::vector<GLfloat> texels;     ///< u v per vertex (textured states)
   std::vector<GLubyte> colours;    ///< r g b a per vertex, as GL reads colour bytes
   U32 depth = 0;
   U32 draws = 0;

   bool empty() const { return vertices.empty(); }
};

Batch& batch()
{
   static Batch b;
   return b;
}

GLubyte colourByte(F32 value)
{
   // GL clamps a colour to [0, 1]; NaN reads as 0.
   if (!(value > 0.0f))
      return 0;
   if (value >= 1.0f)
      return 255;
   return (GLubyte)(value * 255.0f + 0.5f);
}

/// The quad colour as GL stores it in an 8-bit framebuffer. An alpha above
/// zero stays above zero: the scene's alpha test (greater than 0) keeps a
/// faint quad as it keeps one drawn with a float colour.
void packColour(const ColorF& colour, GLubyte rgba[4])
{
   rgba[0] = colourByte(colour.red);
   rgba[1] = colourByte(colour.green);
   rgba[2] = colourByte(colour.blue);
   rgba[3] = colourByte(colour.alpha);
   if (rgba[3] == 0 && colour.alpha > 0.0f)
      rgba[3] = 1;
}
}

namespace k2dRenderBatch
{
void quad(const State& state, const ColorF& colour, const k2dVector corners[4], const F32 texels[4])
{
   Batch& b = batch();
   if (!b.empty() && !(b.state == state))
      flush();
   b.state = state;

   // The two triangles of the strip top-left, top-right, bottom-left,
   // bottom-right: the pixels an unbatched strip would cover.
   const k2dVector* c = corners;
   const size_t at = b.vertices.size();
   b.vertices.resize(at + 12);
   GLfloat* v = b.vertices.data() + at;
   v[0] = c[0].x, v[1] = c[0].y, v[2] = c[1].x, v[3] = c[1].y, v[4] = c[3].x, v[5] = c[3].y;
   v[6] = c[1].x, v[7] = c[1].y, v[8] = c[3].x, v[9] = c[3].y, v[10] = c[2].x, v[11] = c[2].y;
   if (state.textured)
   {
      const F32 u1 = texels[0], v1 = texels[1], u2 = texels[2], v2 = texels[3];
      const size_t t0 = b.texels.size();
      b.texels.resize(t0 + 12);
      GLfloat* t = b.texels.data() + t0;
      t[0] = u1, t[1] = v1, t[2] = u2, t[3] = v1, t[4] = u1, t[5] = v2;
      t[6] = u2, t[7] = v1, t[8] = u1, t[9] = v2, t[10] = u2, t[11] = v2;
   }
   GLubyte packed[4];
   packColour(colour, packed);
   const size_t c0 = b.colours.size();
   b.colours.resize(c0 + 24);
   GLubyte* rgba = b.colours.data() + c0;
   for (U32 i = 0; i < 6; i++, rgba += 4)
      std::memcpy(rgba, packed, 4);
   if (b.depth == 0)
      flush();
}

void flush()
{
   Batch& b = batch();
   if (b.empty())
      return;
   const State& s = b.state;
   glEnableClientState(GL_VERTEX_ARRAY);
   glEnableClientState(GL_COLOR_ARRAY);
   glDisableClientState(GL_POINT_SIZE_ARRAY_OES);
   if (s.textured)
   {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, s.texture);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, 0, b.texels.data());
   }
   else
   {
      glDisable(GL_TEXTURE_2D);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
   }
   if (s.blending)
   {
      glEnable(GL_BLEND);
      // Unknown factors are stored as -1 and reach GL as they are: GL
      // refuses them and keeps its previous factors.
      glBlendFunc((GLenum)s.srcFactor, (GLenum)s.dstFactor);
   }
   else
      glDisable(GL_BLEND);
   glVertexPointer(2, GL_FLOAT, 0, b.vertices.data());
   glColorPointer(4, GL_UNSIGNED_BYTE, 0, b.colours.data());
   glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(b.vertices.size() / 2));
   b.draws++;

   // As a sprite drawn alone leaves it: the vertex array on, the texture
   // coordinate array as the quads used it, the colour array off.
   glDisableClientState(GL_COLOR_ARRAY);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   b.vertices.clear();
   b.texels.clear();
   b.colours.clear();
}

void beginPass()
{
   batch().depth++;
}

void endPass()
{
   Batch& b = batch();
   if (b.depth > 0 && --b.depth == 0)
      flush();
}

bool inPass()
{
   return batch().depth > 0;
}

U32 getDrawCount()
{
   return batch().draws;
}
}
