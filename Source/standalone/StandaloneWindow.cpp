/*
 * Builds the standalone window around a StandalonePluginHolder that owns the processor, the audio
 * devices and the settings. Content wraps the processor's editor and sizes itself to it. While the
 * holder's mute-input value is true and the processor may feed back, Content also shows a notice
 * line whose button opens the audio settings. The window holds one Content at a time, which
 * updateContent replaces. Resetting stops audio and clears the content before deleting the
 * plug-in, then rebuilds both. The window's position is kept in the settings as windowX and
 * windowY.
 */
#include "StandaloneWindow.h"

#include "AudioSettings.h"

namespace quorvane::standalone
{
/** The editor, with a line above it while the input is muted. */
class StandaloneWindow::Content : public juce::Component,
                                  private juce::Value::Listener,
                                  private juce::ComponentListener
{
public:
    // The editor is owned here, so the destructor must hand it back through editorBeingDeleted
    // before it is destroyed.
    Content (StandaloneWindow& windowToUse, juce::StandalonePluginHolder& holder)
        : window (windowToUse),
          processor (*holder.processor),
          editor (processor.createEditorIfNeeded()),
          feedbackPossible (holder.getProcessorHasPotentialFeedbackLoop())
    {
        notice.setColour (juce::Label::textColourId, juce::Colours::black);
        settingsButton.onClick = [this] { window.showAudioSettings(); };
        addChildComponent (notice);
        addChildComponent (settingsButton);
        addAndMakeVisible (*editor);
        editor->addComponentListener (this);

        // Bound to the holder's value, so toggling mute in the audio settings reaches valueChanged
        // here. The first call sizes the content before the window adopts it.
        inputMuted.referTo (holder.getMuteInputValue());
        inputMuted.addListener (this);
        showNotice ((bool) inputMuted.getValue());
    }

    ~Content() override
    {
        editor->removeComponentListener (this);
        processor.editorBeingDeleted (editor.get());
    }

    void paint (juce::Graphics& g) override
    {
        if (noticeShown)
            g.fillAll (juce::Colours::lightgoldenrodyellow);
    }

    void resized() override
    {
        auto r = getLocalBounds();
        if (noticeShown)
        {
            // The 30-pixel line, inset by 5, gives its right 70 pixels to the button and the rest
            // to the label.
            auto line = r.removeFromTop (noticeHeight).reduced (5);
            settingsButton.setBounds (line.removeFromRight (70));
            notice.setBounds (line);
        }
        // The editor may be scaled by a transform; its position is in its own units.
        editor->setTopLeftPosition (r.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted()).roundToInt());
    }

private:
    static constexpr int noticeHeight = 30;

    void showNotice (bool inputIsMuted)
    {
        // Both conditions are needed: a muted input on a processor reporting no possible feedback
        // loop shows no notice.
        const auto shouldShow = inputIsMuted && feedbackPossible;
        noticeShown = shouldShow;
        notice.setVisible (shouldShow);
        settingsButton.setVisible (shouldShow);
        fitEditor();
    }

    void fitEditor()
    {
        // The editor's bounds in this component's units, so a transform counts; a 400x300 editor
        // scaled by 1.5 gives 600x450, plus 30 with the notice.
        const auto editorArea = getLocalArea (editor.get(), editor->getLocalBounds());
        setSize (editorArea.getWidth(), editorArea.getHeight() + (noticeShown ? noticeHeight : 0));
        // Called directly because setSize lays out only when the size changes.
        resized();
    }

    void valueChanged (juce::Value& value) override { showNotice ((bool) value.getValue()); }
    // Only the editor is listened to; when it resizes itself the content follows, and moves are
    // ignored.
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            fitEditor();
    }

    StandaloneWindow& window;
    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const bool feedbackPossible;
    juce::Label notice { {}, "Audio input is muted to avoid feedback loop" };
    juce::TextButton settingsButton { "Settings..." };
    juce::Value inputMuted;
    bool noticeShown = false;
};

// The holder is passed false for taking ownership, so it uses the settings without owning them.
StandaloneWindow::StandaloneWindow (juce::PropertySet& settings)
    : DocumentWindow (JucePlugin_Name,
                      juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::minimiseButton | DocumentWindow::closeButton),
      holder (&settings, false)
{
    // Title bar buttons go on the right, which leaves the left free for the options button.
    setTitleBarButtonsRequired (DocumentWindow::minimiseButton | DocumentWindow::closeButton, false);
    // Component's version puts the button on the window itself; the window's own override would
    // add it to the content.
    Component::addAndMakeVisible (optionsButton);
    optionsButton.setTriggeredOnMouseDown (true);
    optionsButton.onClick = [this] { showOptionsMenu(); };

    // Content comes first because centring uses the size the content gave the window. Any negative
    // coordinate, saved or missing, centres the window.
    updateContent();
    const auto x = settings.getIntValue ("windowX", -1), y = settings.getIntValue ("windowY", -1);
    if (x >= 0 && y >= 0)
        setTopLeftPosition (x, y);
    else
        centreWithSize (getWidth(), getHeight());
}

StandaloneWindow::~StandaloneWindow()
{
    if (auto* settings = holder.settings.get())
    {
        settings->setValue ("windowX", getX());
        settings->setValue ("windowY", getY());
    }
    // Audio stops before the content and its editor are deleted.
    holder.stopPlaying();
    clearContentComponent();
}

void StandaloneWindow::savePluginState()
{
    holder.savePluginState();
}

void StandaloneWindow::closeButtonPressed()
{
    // The state is saved before quitting, as systemRequestedQuit does.
    savePluginState();
    juce::JUCEApplicationBase::quit();
}

void StandaloneWindow::resized()
{
    DocumentWindow::resized();
    optionsButton.setBounds (8, 6, 60, getTitleBarHeight() - 8);
}

void StandaloneWindow::showOptionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem ("Audio Settings...", [this] { showAudioSettings(); });
    menu.addSeparator();
    menu.addItem ("Save current state...", [this] { holder.askUserToSaveState(); });
    menu.addItem ("Load a saved state...", [this] { holder.askUserToLoadState(); });
    menu.addSeparator();
    menu.addItem ("Reset to default state", [this] { resetToDefaultState(); });
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (optionsButton));
}

void StandaloneWindow::showAudioSettings()
{
    // Channel limits come from the first bus's default layout each way; a missing bus gives 0. A
    // stereo in, stereo out processor gives 2 and 2.
    const auto channels = [this] (bool isInput)
    {
        auto* bus = holder.processor->getBus (isInput, 0);
        return bus != nullptr ? bus->getDefaultLayout().size() : 0;
    };
    auto settings = std::make_unique<AudioSettings> (holder, channels (true), channels (false));
    // The width of 500 stays; the height is provisional until fitToSelector replaces it.
    settings->setSize (500, 450);
    settings->fitToSelector();

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (settings.release());
    options.dialogTitle = "Audio Settings";
    options.dialogBackgroundColour = findColour (juce::ResizableWindow::backgroundColourId);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

void StandaloneWindow::resetToDefaultState()
{
    // Audio stops, then the content holding the editor is cleared before the plug-in it belongs to
    // is deleted. The stored state is dropped from the settings, and a new Content wraps the new
    // processor's editor.
    holder.stopPlaying();
    clearContentComponent();
    holder.deletePlugin();
    if (auto* settings = holder.settings.get())
        settings->removeValue ("filterState");
    holder.createPlugin();
    updateContent();
    holder.startPlaying();
}

void StandaloneWindow::updateContent()
{
    // True sizes the window to the new content; the window deletes the old content and its editor.
    setContentOwned (new Content (*this, holder), true);
}
} // namespace quorvane::standalone
