// Desktop GL calls emulated over OpenGL ES 1.1: immediate mode gathered into
// a vertex array, software matrix stacks and the small forwarding calls.

#include "console/console.h"
#include "platform/platform.h"
#include "platform/platformGL.h"

namespace
{
// The primitive kind between glBegin and glEnd, or -1 outside. 0 could not mark "none", because it
// is GL_POINTS.
S32 beginEndMode = -1;
// Kept from one batch to the next and only ever grown, so drawing settles into reusing one block.
F32* beginEndVertex = nullptr;
// Counted in bytes, whereas beginEndVertex_size counts vertices.
U32 beginEndVertex_alloc = 0;
S32 beginEndVertex_size = 0;

// Starts as GL itself does, in modelview mode.
GLenum currentMatrixMode = GL_MODELVIEW;
// These hold only pushed matrices; the current one stays in GL.
F32 modStack[GLCompat::MatrixStackDepth][16];
F32 projStack[GLCompat::MatrixStackDepth][16];
F32 texStack[GLCompat::MatrixStackDepth][16];
// Each depth is the index of the next free slot, from 0 (empty) to MatrixStackDepth (full).
S32 currentModelStackDepth = 0;
S32 currentProjStackDepth = 0;
S32 currentTexStackDepth = 0;

const U32 BytesPerVertex = 4 * sizeof(F32);
// Room for 512 / 16 = 32 vertices.
const U32 InitialVertexBytes = 512;

// GL keeps an error until it is asked for, so the name printed says where the error was noticed;
// an earlier unchecked call may have raised it.
inline void checkError(const char* call)
{
   const GLenum error = glGetError();
   if (error != GL_NO_ERROR)
      Con::printf("OpenGL error 0x%04X in %s\n", error, call);
}

/// The stack, its depth and the matrix query of a standard mode; false for
/// the others.
bool stackOf(GLenum mode, F32 (*&stack)[16], S32*& depth, GLenum& query)
{
   // The three outputs are set only when the result is true; callers must not read them otherwise.
   switch (mode)
   {
      case GL_MODELVIEW:
         stack = modStack;
         depth = &currentModelStackDepth;
         query = GL_MODELVIEW_MATRIX;
         return true;
      case GL_PROJECTION:
         stack = projStack;
         depth = &currentProjStackDepth;
         query = GL_PROJECTION_MATRIX;
         return true;
      case GL_TEXTURE:
         stack = texStack;
         depth = &currentTexStackDepth;
         query = GL_TEXTURE_MATRIX;
         return true;
      default:
         return false;
   }
}

/// The OpenGL ES primitive of a desktop kind; false for kinds it lacks.
bool esPrimitive(S32 mode, GLenum& primitive)
{
   // The -1 of a glEnd without glBegin lands in the default case too, so nothing is drawn for it.
   switch (mode)
   {
      case GL_POINTS:
      case GL_LINES:
      case GL_LINE_LOOP:
      case GL_LINE_STRIP:
      case GL_TRIANGLES:
      case GL_TRIANGLE_STRIP:
      case GL_TRIANGLE_FAN:
         primitive = (GLenum)mode;
         return true;
      default:
         return false;
   }
}
}

//------------------------------------------------------------------ immediate mode

void glBegin(GLenum mode)
{
   // Restarting the count drops any vertices gathered outside a batch; the memory is kept.
   beginEndMode = (S32)mode;
   beginEndVertex_size = 0;
   checkError("glBegin");
}

// Stores one vertex as four floats, whatever form it came in, so that glEnd can hand over the
// array with a single layout.
static inline void appendVertex(GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
   if (!beginEndVertex)
   {
      beginEndVertex_alloc = InitialVertexBytes;
      beginEndVertex = (F32*)dMalloc_r(beginEndVertex_alloc, __FILE__, __LINE__);
   }
   // Grows before writing. With 512 bytes the 33rd vertex finds size 32 >= 512 / 16 and doubles
   // the block to 1024 bytes, enough for 64.
   if ((U32)beginEndVertex_size >= beginEndVertex_alloc / BytesPerVertex)
   {
      beginEndVertex = (F32*)dRealloc_r(beginEndVertex, beginEndVertex_alloc * 2, __FILE__, __LINE__);
      beginEndVertex_alloc *= 2;
   }
   // Taken only after the growth step, since reallocation may move the block.
   F32* v = beginEndVertex + beginEndVertex_size * 4;
   v[0] = x;
   v[1] = y;
   v[2] = z;
   v[3] = w;
   beginEndVertex_size++;
}

void glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
   appendVertex(x, y, z, w);
   checkError("glVertex4f");
}

void glVertex2f(GLfloat x, GLfloat y)
{
   appendVertex(x, y, 0.0f, 1.0f);
   checkError("glVertex2f");
}

void glVertex2fv(const GLfloat* v)
{
   appendVertex(v[0], v[1], 0.0f, 1.0f);
   checkError("glVertex2fv");
}

// Draws the gathered vertices in one call and closes the batch. The array is client memory that
// glDrawArrays reads directly, so it must stay put until that call returns.
void glEnd()
{
   const S32 count = beginEndVertex_size;
   if (count > 0)
   {
      glEnableClientState(GL_VERTEX_ARRAY);
      glVertexPointer(4, GL_FLOAT, BytesPerVertex, beginEndVertex);
   }
   GLenum primitive;
   if (esPrimitive(beginEndMode, primitive))
      glDrawArrays(primitive, 0, count);
   else if (beginEndMode == GL_QUADS || beginEndMode == GL_QUAD_STRIP || beginEndMode == GL_POLYGON)
   {
      // Static, so the warning comes once per process and not with every batch.
      static bool warned = false;
      if (!warned)
      {
         warned = true;
         Con::warnf("glEnd: quads, quad strips and polygons cannot be drawn with OpenGL ES; nothing drawn");
      }
   }
   // The vertex array ends up disabled even if it was enabled before the batch; code drawing from
   // its own array has to enable it again.
   if (count > 0)
      glDisableClientState(GL_VERTEX_ARRAY);
   beginEndMode = -1;
   beginEndVertex_size = 0;
   checkError("glEnd");
}

//------------------------------------------------------------------ forwarding calls

void gluOrtho2D(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top)
{
   // The depth range -1 to 1 keeps the z = 0 of glVertex2f inside the clip volume.
   glOrthof(left, right, bottom, top, -1.0f, 1.0f);
   checkError("gluOrtho2D");
}

void glColor3i(GLint r, GLint g, GLint b)
{
   // Scaled so that 32767 becomes 1.0 and 16384 about 0.5; alpha is always opaque.
   glColor4f((GLfloat)(r / 32767.0), (GLfloat)(g / 32767.0), (GLfloat)(b / 32767.0), 1.0f);
   checkError("glColor3i");
}

void glColor4fv(const GLfloat* c)
{
   glColor4f(c[0], c[1], c[2], c[3]);
   checkError("glColor4fv");
}

void glActiveTextureARB(GLenum unit)
{
   glActiveTexture(unit);
   checkError("glActiveTextureARB");
}

void glClientActiveTextureARB(GLenum unit)
{
   glClientActiveTexture(unit);
   checkError("glClientActiveTextureARB");
}

void glReadBuffer(GLenum)
{
   checkError("glReadBuffer");
}

// These desktop calls are accepted without effect, so drawing code that uses them needs no
// separate path.
void glPolygonMode(GLenum, GLenum) {}
void glLockArraysEXT(GLint, GLsizei) {}
void glUnlockArraysEXT() {}
void glTexGeni(GLenum, GLenum, GLint) {}
void glTexGenfv(GLenum, GLenum, const GLfloat*) {}

//------------------------------------------------------------------ matrix stacks

void iPhoneGLMatrixMode(GLenum mode)
{
   // Push and pop pick their stack from this record, so mode changes have to come through here to
   // keep it in step with GL.
   currentMatrixMode = mode;
   glMatrixMode(mode);
}

void iPhoneGLPushMatrix()
{
   F32(*stack)[16];
   S32* depth;
   GLenum query;
   // Other modes fall back to GL's own stack. The glGetError call discards any error from that,
   // which would otherwise be printed under the name of a later call.
   if (!stackOf(currentMatrixMode, stack, depth, query))
   {
      glPushMatrix();
      glGetError();
      return;
   }
   // A push onto a full stack is dropped, which keeps the write below within the array.
   if (*depth >= (S32)GLCompat::MatrixStackDepth)
      return;
   // Copies the current matrix out of GL and leaves it in force, as a real push does.
   glGetFloatv(query, stack[*depth]);
   (*depth)++;
}

void iPhoneGLPopMatrix()
{
   F32(*stack)[16];
   S32* depth;
   GLenum query;
   if (!stackOf(currentMatrixMode, stack, depth, query))
   {
      glPopMatrix();
      glGetError();
      return;
   }
   // Popping an empty stack leaves the current matrix as it is.
   if (*depth <= 0)
      return;
   (*depth)--;
   // The depth is lowered first because it names the next free slot: at depth 2 the matrix to
   // restore is in slot 1.
   glLoadMatrixf(stack[*depth]);
}

// The capacity and not the amount in use: 0 before the first vertex, 512 after it, 1024 once a
// batch has held 33.
U32 GLCompat::getVertexArrayBytes()
{
   return beginEndVertex_alloc;
}

// Looks up the given mode, not the current one; modes without a software stack give 0.
U32 GLCompat::getStackDepth(GLenum mode)
{
   F32(*stack)[16];
   S32* depth;
   GLenum query;
   return stackOf(mode, stack, depth, query) ? (U32)*depth : 0;
}
