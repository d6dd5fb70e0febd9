// One thread processes blocks, one automates random parameters, one saves and
// restores states, while the message thread runs the value-tree state's own
// timer, all for a bounded time. Meant to run under ThreadSanitizer, which
// reports any data race; the test itself checks that nothing crashes and that
// every output sample is finite and within full scale.
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
double stressSeconds()
{
    if (const auto* text = std::getenv ("QUORVANE_STRESS_SECONDS"))
        return juce::jlimit (0.5, 600.0, std::atof (text));
    return 3.0;
}

juce::MemoryBlock savedState (const std::vector<std::pair<juce::String, float>>& values)
{
    TWQuorvaneMidSideProcessorAudioProcessor source;
    for (const auto& [id, value] : values)
    {
        auto* p = source.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

struct Stop
{
    std::atomic<bool> requested { false };
    bool operator()() const { return requested.load(); }
};
} // namespace

TEST (Concurrency, ProcessingAutomationAndStateRestoreRunTogether)
{
    TWQuorvaneMidSideProcessorAudioProcessor processor;
    constexpr int blockSize = 256;
    processor.prepareToPlay (48000.0, blockSize);

    const std::vector<juce::MemoryBlock> states {
        savedState ({}),
        savedState ({ { "midDistColor", 4.0f }, { "midDistGain", 24.0f }, { "leftCompressType", 4.0f },
                      { "leftCompressGain", 24.0f }, { "input", 12.0f }, { "width", 100.0f } }),
        savedState ({ { "rightFilterGain2", 24.0f }, { "rightFilterQ2", 10.0f }, { "mix", 0.0f }, { "output", -100.0f } }),
    };
    // A truncated and a corrupted state on the same path.
    auto truncated = states[1];
    truncated.setSize (truncated.getSize() / 2);
    auto corrupted = states[2];
    for (size_t i = 40; i < corrupted.getSize(); i += 97)
        corrupted[i] = '<';

    Stop stop;
    std::atomic<long> blocks { 0 }, automations { 0 }, restores { 0 }, badSamples { 0 };
    std::atomic<float> firstBad { 0.0f };
    const int numParameters = processor.getParameters().size();

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        long block = 0;
        while (! stop())
        {
            // Noise, full-scale squares and the occasional bad sample.
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < blockSize; ++n)
                    buffer.setSample (ch, n, (block % 4 == 1) ? ((n / 24) % 2 == 0 ? 1.0f : -1.0f)
                                                              : 0.9f * (2.0f * random.nextFloat() - 1.0f));
            if (block % 16 == 7)
                buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
            if (block % 16 == 11)
                buffer.setSample (1, 5, std::numeric_limits<float>::infinity());

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < blockSize; ++n)
                {
                    const auto x = buffer.getSample (ch, n);
                    if (! std::isfinite (x) || std::abs (x) > 1.0f)
                        if (badSamples.fetch_add (1) == 0)
                            firstBad = x;
                }

            // Automation arriving on the audio thread too.
            if (block % 8 == 0)
                processor.getParameters()[random.nextInt (numParameters)]->setValueNotifyingHost (random.nextFloat());
            ++block;
            blocks = block;
        }
    });

    std::thread automation ([&]
    {
        juce::Random random (2);
        while (! stop())
        {
            auto* p = processor.getParameters()[random.nextInt (numParameters)];
            p->beginChangeGesture();
            p->setValueNotifyingHost (random.nextFloat());
            p->endChangeGesture();
            ++automations;
            if (automations % 64 == 0)
                std::this_thread::yield();
        }
    });

    std::thread persistence ([&]
    {
        juce::Random random (3);
        juce::MemoryBlock saved;
        while (! stop())
        {
            processor.getStateInformation (saved);
            switch (random.nextInt (5))
            {
                case 0: processor.setStateInformation (saved.getData(), (int) saved.getSize()); break;
                case 1: processor.setStateInformation (truncated.getData(), (int) truncated.getSize()); break;
                case 2: processor.setStateInformation (corrupted.getData(), (int) corrupted.getSize()); break;
                default:
                {
                    const auto& state = states[(size_t) random.nextInt ((int) states.size())];
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                }
            }
            ++restores;
        }
    });

    // The message thread runs its loop (and with it the value-tree state's timer)
    // until the time is up.
    std::thread watchdog ([&]
    {
        std::this_thread::sleep_for (std::chrono::milliseconds ((int) (stressSeconds() * 1000.0)));
        stop.requested = true;
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });
    juce::MessageManager::getInstance()->runDispatchLoop();

    watchdog.join();
    audio.join();
    automation.join();
    persistence.join();

    EXPECT_EQ (badSamples.load(), 0) << "first bad sample " << firstBad.load();
    EXPECT_GT (blocks.load(), 10);
    EXPECT_GT (automations.load(), 10);
    EXPECT_GT (restores.load(), 10);
    std::cout << blocks.load() << " blocks, " << automations.load() << " automation changes, "
              << restores.load() << " saves and restores" << std::endl;

    // Still consistent afterwards: the engine holds the parameters' values.
    processor.setStateInformation (states[1].getData(), (int) states[1].getSize());
    processor.engine.applyMovedValues(); // as before its next sub-block
    EXPECT_EQ (processor.engine.getSettings().mid.driveDb.load(), 24.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("width")->load(), 100.0f);
}
