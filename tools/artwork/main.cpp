// quorvane-artwork: draws the editor background and writes it as a PNG.
//
//     quorvane-artwork <output.png>
//
// The committed Resources/background.png is this program's output.

#include "Artwork.h"

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quorvane-artwork <output.png>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    if (! quorvane::artwork::writeBackground (file))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
