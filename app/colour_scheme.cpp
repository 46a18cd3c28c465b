#include "app/colour_scheme.h"

#include "screen/adapter_detection.h"

namespace app {

ColourScheme Colours = MonochromeValues;

void SelectColourScheme() { Colours = screen::IsColourScreen() ? ColourValues : MonochromeValues; }

}  // namespace app
