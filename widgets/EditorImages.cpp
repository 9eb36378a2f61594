/*
 * Building the struct decodes the four embedded images in the initialiser list; the members are
 * then light handles whose copies share pixels.
 */
#include "widgets/EditorImages.h"

#include "resources/EmbeddedContent.h"

EditorImages::EditorImages()
    : wideImageA (EmbeddedContent::decodeImage (EmbeddedContent::wideGradientPng())),
      knobTexture (EmbeddedContent::decodeImage (EmbeddedContent::knobTexturePng())),
      pageTexture (EmbeddedContent::decodeImage (EmbeddedContent::pageTexturePng())),
      smallTexture (EmbeddedContent::decodeImage (EmbeddedContent::noiseTilePng()))
{
}
