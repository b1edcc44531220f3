// Console functions of the texture cache.

#include "console/console.h"
#include "dgl/gTexManager.h"
#include "platform/platformGL.h"

namespace
{
// Limits console input to what the detail levels accept: "9" becomes 5 and "-2" becomes 0.
S32 clampedReduction(const char* value)
{
   return getMax(0, getMin(5, dAtoi(value)));
}
}

ConsoleFunctionGroupBegin(OpenGLTex, "Functions controlling OpenGL parameters.");

ConsoleFunction(setOpenGLMipReduction, void, 2, 2,
                "( reductionVal ) Use the setOpenGLMipReduction function to control shape texture detail\n"
                "@param reductionVal An integer value between 0 and 5, with 0 being the lowest quality and 5 being "
                "the highest quality.\n"
                "@return No return value.\n"
                "@sa setOpenGLInteriorMipReduction, setOpenGLSkyMipReduction")
{
   // Used by mipReduction as the number of top mip levels to leave out. It is read when a bitmap
   // is set up, so textures already uploaded keep their size until they are set up again.
   sgTextureDetailLevel = clampedReduction(argv[1]);
}

ConsoleFunction(setOpenGLSkyMipReduction, void, 2, 2,
                "( reductionVal ) Use the setOpenGLSkyMipReduction function to control texture detail for the skybox "
                "and clouds.\n"
                "@param reductionVal An integer value between 0 and 5, with 0 being the lowest quality and 5 being "
                "the highest quality.\n"
                "@return No return value.\n"
                "@sa setOpenGLInteriorMipReduction, setOpenGLMipReduction")
{
   // Read for textures of kind SkyTexture alone; the other kinds ignore it.
   sgSkyTextureDetailLevel = clampedReduction(argv[1]);
}

ConsoleFunction(setOpenGLInteriorMipReduction, void, 2, 2,
                "( reductionVal ) Use the setOpenGLInteriorMipReduction function to set the texture quality for "
                "interiors.\n"
                "@param reductionVal An integer value between 0 and 5, with 0 being the lowest quality and 5 being "
                "the highest quality.\n"
                "@return No return value.\n"
                "@sa setOpenGLMipReduction ,setOpenGLSkyMipReduction")
{
   // Read for textures of kind InteriorTexture alone, again at the time the bitmap is set up.
   sgInteriorTextureDetailLevel = clampedReduction(argv[1]);
}

ConsoleFunction(setOpenGLTextureCompressionHint, void, 2, 2,
                "( hint ) Use the setOpenGLTextureCompressionHint function to select the OpenGL texture compression "
                "method.\n"
                "@param hint One of \"GL_DONT_CARE\", \"GL_FASTEST\" or \"GL_NICEST\".\n"
                "@return No return value.")
{
   // The comparison ignores case, and a word that matches neither name selects GL_DONT_CARE rather
   // than leaving the old hint in place.
   if (!dStricmp(argv[1], "GL_FASTEST"))
      sgCompressionHint = GL_FASTEST;
   else if (!dStricmp(argv[1], "GL_NICEST"))
      sgCompressionHint = GL_NICEST;
   else
      sgCompressionHint = GL_DONT_CARE;
}

ConsoleFunction(setOpenGLAnisotropy, void, 2, 2,
                "( 0.0 .. max.f ) Use the setOpenGLAnisotropy function to enable or disable anisotropic filtering.\n"
                "Anisotropic filtering is somewhat 'expensive' filtering technique that uses more texels than your "
                "average filtering technique (bilinear or trilinear) for determining the color of a pixel for cases "
                "where more than one texel may be responsible for that pixels color\n"
                "@param 0.0 . max.f - A value between 0.0 and the maximum anisotropic level supported by the current "
                "machine. Selecting a value higher than max.f results in max.f.\n"
                "@return No return value.")
{
   // The lower limit is applied before the upper one, so the result never exceeds maxAnisotropy:
   // with a maximum of 8, "12" gives 8 and "-1" gives 0.
   F32 value = dAtof(argv[1]);
   if (value < 0.0f)
      value = 0.0f;
   if (value > gGLState.maxAnisotropy)
      value = gGLState.maxAnisotropy;
   // Kept even when GL cannot be used at the moment; the direct GL call below needs both the
   // extension and canUseGL.
   sgTextureAnisotropy = value;
   // GL refuses anything below 1.
   if (gGLState.suppTexAnisotropic && TextureManager::canUseGL())
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, getMax(1.0f, value * gGLState.maxAnisotropy));
}

ConsoleFunctionGroupEnd(OpenGLTex);

ConsoleFunction(clearTextureHolds, S32, 1, 1,
                "() Use the clearTextureHolds function to free and release any held textures, returning the size of "
                "the held textures free.\n"
                "As long as a texture is not currently in use, it will be released.\n"
                "@return Returns the space freed.\n"
                "@sa dumpTextureStats, flushTextureCache, purgeResources")
{
   // The result is a number of textures, as clearHolds adds one for every object it frees. Held
   // textures that are still locked are not freed, but lose their hold and go with their last
   // handle.
   return TextureDictionary::clearHolds();
}

ConsoleFunction(flushTextureCache, void, 1, 1,
                "() Use the flushTextureCache function to flush the texture cache.\n"
                "@return No return value.\n"
                "@sa clearTextureHolds, dumpTextureStats, purgeResources")
{
   // Drops the GL textures and builds them again on the same objects, so existing handles stay
   // valid and pick up the new GL names. Detail levels changed since loading take effect for
   // textures that pass through setupObject again.
   TextureManager::flush();
}
