// quorvane-reference-signals: writes the reference material the presets are
// measured on (mix.wav, drums.wav, voice.wav, mono.wav; 32-bit float, 48 kHz,
// peaks at -6 dBFS) into a folder, for listening or for the renderer.

#include "ReferenceSignals.h"

#include <JuceHeader.h>

#include <iostream>

int main (int argc, char* argv[])
{
    // Exactly one argument, the output folder, which is taken relative to the working directory.
    if (argc != 2)
    {
        std::cerr << "usage: quorvane-reference-signals OUT_DIR" << std::endl;
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "quorvane-reference-signals: cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }
    for (auto material : quorvane::reference::allMaterials)
    {
        const auto buffer = quorvane::reference::generate (material);
        const auto file = folder.getChildFile (juce::String (quorvane::reference::nameOf (material)) + ".wav");
        // Removed first because a FileOutputStream on an existing file writes after its old
        // contents.
        file.deleteFile();
        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), quorvane::reference::sampleRate, 2, 32, {}, 0));
        if (writer == nullptr)
        {
            std::cerr << "quorvane-reference-signals: cannot write " << file.getFullPathName() << std::endl;
            return 1;
        }
        // The writer owns the stream only once it has been created, so ownership is released here
        // and not earlier; on failure the unique_ptr still deletes the stream. Destroying the
        // writer at the end of each pass finishes the file.
        stream.release();
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            return 1;
    }
    return 0;
}
