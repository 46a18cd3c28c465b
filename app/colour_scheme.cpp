/*
 * Holds the one live colour table and replaces it whole, with the monochrome or the colour values.
 */
#include "app/colour_scheme.h"

#include "screen/adapter_detection.h"

namespace quilmark::app {

ColourScheme Colours = MonochromeValues;

void ResetColours() { Colours = MonochromeValues; }

void SelectColourScheme() { Colours = screen::IsColourScreen() ? ColourValues : MonochromeValues; }

}  // namespace quilmark::app
