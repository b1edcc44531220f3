// The capability probe of the GL context.

#include <GLES/gl.h>
#include <GLES/glext.h>
#include "console/console.h"
#include "platform/platformGL.h"

// Filled by getGLCapabilities; as a global it is all zero until then, so every support flag reads
// as false before the probe.
GLState gGLState;
// Stays 1 until the probe reads the sample preference at its end.
S32 gFSAASamples = 1;

namespace
{
// Plain substring search in the space-separated extension list, so a shortened name matches too; a
// null list gives false.
bool has(const char* extensions, const char* name)
{
   return extensions && dStrstr(extensions, name) != nullptr;
}

/// One line of the enabled or disabled list.
void report(bool enabled, const char* text)
{
   if (enabled)
      Con::printf("%s", text);
}

// Counterpart of report: given the same flag, exactly one of the two prints, which sorts each
// extension into one list.
void reportDisabled(bool enabled, const char* text)
{
   if (!enabled)
      Con::warnf("%s", text);
}
}

// Needs a current GL context, since the strings and limits are asked of it. The steps build on
// each other: flags from the extension list, then fixed values that override them, then the two
// log lists, and last the console variables and preferences that depend on the final flags.
void getGLCapabilities()
{
   Con::printf("OpenGL driver information:");
   // glGetString returns null on failure, for instance without a current context, so each string
   // is tested before it reaches a %s.
   const char* vendor = (const char*)glGetString(GL_VENDOR);
   const char* renderer = (const char*)glGetString(GL_RENDERER);
   const char* version = (const char*)glGetString(GL_VERSION);
   if (vendor)
      Con::printf("  Vendor: %s", vendor);
   if (renderer)
      Con::printf("  Renderer: %s", renderer);
   if (version)
      Con::printf("  Version: %s", version);

   // Clears what an earlier probe left. Without an extension list the block below is skipped, and
   // its flags then read as unsupported rather than stale.
   dMemset(&gGLState, 0, sizeof(gGLState));
   const char* extensions = (const char*)glGetString(GL_EXTENSIONS);
   if (extensions)
   {
      gGLState.suppPalettedTexture = has(extensions, "GL_EXT_paletted_texture");
      gGLState.suppLockedArrays = has(extensions, "GL_EXT_compiled_vertex_array");
      gGLState.suppARBMultitexture = has(extensions, "GL_ARB_multitexture");
      gGLState.suppEXTblendcolor = has(extensions, "GL_EXT_blend_color");
      gGLState.suppEXTblendminmax = has(extensions, "GL_EXT_blend_minmax");
      gGLState.suppVertexArrayRange = has(extensions, "GL_NV_vertex_array_range");
      gGLState.suppFogCoord = has(extensions, "GL_EXT_fog_coord");
      gGLState.suppTextureCompression = has(extensions, "GL_ARB_texture_compression");
      gGLState.suppFXT1 = has(extensions, "GL_3DFX_texture_compression_FXT1");
      gGLState.suppS3TC = has(extensions, "GL_EXT_texture_compression_s3tc");
      gGLState.suppVertexBuffer = has(extensions, "GL_EXT_vertex_buffer");
      gGLState.suppTexAnisotropic = has(extensions, "GL_EXT_texture_filter_anisotropic");
      // The limit may only be queried when the extension exists, as its enum is otherwise invalid;
      // maxAnisotropy then keeps the 0 from the memset.
      if (gGLState.suppTexAnisotropic)
      {
         // Starts at 0 so that a query which fails without writing still leaves a defined value.
         GLfloat maxAnisotropy = 0;
         glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
         gGLState.maxAnisotropy = maxAnisotropy;
      }
      // The second name has no final s, yet the substring search still finds
      // GL_APPLE_packed_pixels with it.
      gGLState.suppPackedPixels = has(extensions, "GL_EXT_packed_pixels") || has(extensions, "GL_APPLE_packed_pixel");
      // One flag covers both spellings; the log names only the EXT one.
      gGLState.suppTextureEnvCombine =
         has(extensions, "GL_EXT_texture_env_combine") || has(extensions, "GL_ARB_texture_env_combine");
      gGLState.suppTexEnvAdd = has(extensions, "GL_ARB_texture_env_add") || has(extensions, "GL_EXT_texture_env_add");
      gGLState.suppPVRTC = has(extensions, "GL_IMG_texture_compression_pvrtc");
   }
   // From here on the values are fixed and not probed, so they hold even when the extension list
   // was null.
   gGLState.suppEdgeClamp = true;

   // Overrides the flag read from the extension list, so this has to stay after that block.
   // Multitexture is thereby reported as disabled, with a single texture unit.
   gGLState.suppARBMultitexture = false;
   gGLState.maxTextureUnits = 1;
   gGLState.suppSwapInterval = true;
   // Any value but 0 puts the ATI_FSAA line in the enabled list; here it is 4.
   gGLState.maxFSAASamples = 4;

   char line[128];
   Con::printf("OpenGL Init: Enabled Extensions");
   if (gGLState.suppARBMultitexture)
   {
      dSprintf(line, sizeof(line), "  ARB_multitexture (Max Texture Units: %d)", gGLState.maxTextureUnits);
      Con::printf("%s", line);
   }
   report(gGLState.suppEXTblendcolor, "  EXT_blend_color");
   report(gGLState.suppEXTblendminmax, "  EXT_blend_minmax");
   report(gGLState.suppPalettedTexture, "  EXT_paletted_texture");
   report(gGLState.suppLockedArrays, "  EXT_compiled_vertex_array");
   report(gGLState.suppVertexArrayRange, "  NV_vertex_array_range");
   report(gGLState.suppTextureEnvCombine, "  EXT_texture_env_combine");
   report(gGLState.suppPackedPixels, "  EXT_packed_pixels");
   report(gGLState.suppFogCoord, "  EXT_fog_coord");
   report(gGLState.suppTextureCompression, "  ARB_texture_compression");
   report(gGLState.suppS3TC, "  EXT_texture_compression_s3tc");
   report(gGLState.suppFXT1, "  3DFX_texture_compression_FXT1");
   report(gGLState.suppTexEnvAdd, "  (ARB|EXT)_texture_env_add");
   // Formatted here rather than passed to report, which takes finished text and could not add the
   // limit.
   if (gGLState.suppTexAnisotropic)
   {
      dSprintf(line, sizeof(line), "  EXT_texture_filter_anisotropic (Max anisotropy: %f)", gGLState.maxAnisotropy);
      Con::printf("%s", line);
   }
   report(gGLState.suppSwapInterval, "  Vertical Sync");
   report(gGLState.maxFSAASamples != 0, "  ATI_FSAA");

   // Goes through the same flags again in the opposite sense. An extension added to the enabled
   // list needs its line here too, or it vanishes from the log when it is missing.
   Con::warnf("OpenGL Init: Disabled Extensions");
   reportDisabled(gGLState.suppARBMultitexture, "  ARB_multitexture");
   reportDisabled(gGLState.suppEXTblendcolor, "  EXT_blend_color");
   reportDisabled(gGLState.suppEXTblendminmax, "  EXT_blend_minmax");
   reportDisabled(gGLState.suppPalettedTexture, "  EXT_paletted_texture");
   reportDisabled(gGLState.suppLockedArrays, "  EXT_compiled_vertex_array");
   reportDisabled(gGLState.suppVertexArrayRange, "  NV_vertex_array_range");
   reportDisabled(gGLState.suppTextureEnvCombine, "  EXT_texture_env_combine");
   reportDisabled(gGLState.suppPackedPixels, "  EXT_packed_pixels");
   reportDisabled(gGLState.suppFogCoord, "  EXT_fog_coord");
   reportDisabled(gGLState.suppTextureCompression, "  ARB_texture_compression");
   reportDisabled(gGLState.suppS3TC, "  EXT_texture_compression_s3tc");
   reportDisabled(gGLState.suppFXT1, "  3DFX_texture_compression_FXT1");
   reportDisabled(gGLState.suppTexEnvAdd, "  (ARB|EXT)_texture_env_add");
   reportDisabled(gGLState.suppTexAnisotropic, "  EXT_texture_filter_anisotropic");
   reportDisabled(gGLState.suppSwapInterval, "  Vertical Sync");
   reportDisabled(gGLState.maxFSAASamples != 0, "  ATI_FSAA");
   Con::printf("%s", "");

   // Scripts get copies made at this moment; a later change to gGLState does not reach these
   // variables.
   Con::setBoolVariable("$FogCoordSupported", gGLState.suppFogCoord);
   Con::setBoolVariable("$TextureCompressionSupported", gGLState.suppTextureCompression);
   Con::setBoolVariable("$AnisotropySupported", gGLState.suppTexAnisotropic);
   Con::setBoolVariable("$PalettedTextureSupported", gGLState.suppPalettedTexture);
   Con::setBoolVariable("$SwapIntervalSupported", gGLState.suppSwapInterval);

   // A forced paletted format that the context lacks is swapped for 16-bit textures. Both
   // preferences are written back, so later readers see the replacement; if the format is
   // supported or was not forced, neither is touched.
   if (!gGLState.suppPalettedTexture && dAtob(Con::getVariable("$pref::OpenGL::forcePalettedTexture")))
   {
      Con::setBoolVariable("$pref::OpenGL::forcePalettedTexture", false);
      Con::setBoolVariable("$pref::OpenGL::force16BitTexture", true);
   }

   // A null or empty preference means 1 sample; "4" gives 4.
   const char* samples = Con::getVariable("$pref::OpenGL::numFSAASamples");
   gFSAASamples = samples && samples[0] ? dAtoi(samples) : 1;
}

// Accepts the call and does nothing, so callers of the desktop entry point still link.
void glFillVertexBufferEXT(GLint, GLint, GLint, void*) {}
