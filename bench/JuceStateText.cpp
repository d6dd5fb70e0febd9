/*
 * Loads a file, resolved against the working directory, and returns its bytes as JUCE base64 text.
 */
#include "JuceStateText.h"

#include <JuceHeader.h>

std::string juceStateText (const std::string& file)
{
    juce::MemoryBlock bytes;
    if (! juce::File::getCurrentWorkingDirectory().getChildFile (file).loadFileAsData (bytes) || bytes.isEmpty())
        return {};
    return bytes.toBase64Encoding().toStdString();
}
