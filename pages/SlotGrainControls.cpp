#include "pages/SlotGrainControls.h"

#include "engine/DrumSlot.h"
#include "engine/GranularBuffer.h"
#include "engine/KalvoSynthesizer.h"

SlotGrainControls::SlotGrainControls (const PageContext& context, int slotIndex, int type,
                                      const juce::String& chooserName, const juce::String& displayName,
                                      std::shared_ptr<const ThumpList> sources, const ParamValue* slotParameters)
    : synthesizer (context.synthesizer),
      slot (slotIndex),
      instrumentType (type),
      chooser (chooserName, std::move (sources), context.captionFont, context.aggregator),
      display (displayName, context.aggregator, [this] { return findSlot(); }, slotParameters,
               [this] { return grainSamples(); })
{
}

DrumSlot* SlotGrainControls::findSlot() const
{
    return synthesizer != nullptr && slot >= 0 && slot < kNumSlots ? &synthesizer->getDrumSlot (slot) : nullptr;
}

void SlotGrainControls::place (juce::Component& page, int x, int y, ThumpChooserMultiChoiceListener* listener,
                               const ParamValue* parameters)
{
    display.setChooser (&chooser);
    display.setBounds (x, y, 100, 70);
    page.addAndMakeVisible (display);

    chooser.setParameterArray (parameters);
    chooser.setBounds (x, y + 80, 100, 15);
    chooser.setListener (listener);
    page.addAndMakeVisible (chooser);
}

std::shared_ptr<GranularBuffer> SlotGrainControls::slotGrains() const
{
    auto* drumSlot = findSlot();
    return drumSlot != nullptr ? drumSlot->getFirstGranularBufferOfType (instrumentType) : nullptr;
}

std::string SlotGrainControls::currentGrainName() const
{
    const auto grains = slotGrains();
    return grains != nullptr ? grains->getThump().name : std::string();
}

bool SlotGrainControls::showCurrentGrain()
{
    const auto name = currentGrainName();

    if (name.empty())
        return false;

    // The slot's own first choice carries the library's family prefix
    // ("cymbalthump_"), which the chooser's entries do not: an entry of the
    // same name, with or without it, comes before the chooser's looser rules.
    const auto underscore = name.find ('_');
    const auto unprefixed = underscore != std::string::npos ? name.substr (underscore + 1) : name;
    const auto& entries = chooser.getEntries().getEntries();

    for (const auto& wanted : { name, unprefixed })
    {
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].name == wanted)
            {
                chooser.setChoiceIndex ((int) i);
                chooser.repaint();
                return true;
            }
        }
    }

    return chooser.selectByName (name);
}

bool SlotGrainControls::applyChosenGrain()
{
    const auto chosen = chooser.getSelectedThump();
    const auto grains = slotGrains();

    if (grains == nullptr || ! chosen.isValid())
        return false;

    // Built outside the slot's lock, which the audio thread tries for every
    // note: the slot keeps playing its old texture until the new one is in.
    return grains->setThump (chosen);
}

ThumpWaveShower::Samples SlotGrainControls::grainSamples() const
{
    const auto grains = slotGrains();
    auto texture = grains != nullptr ? grains->getTexture() : nullptr;

    if (texture == nullptr || texture->length() == 0)
        return nullptr;

    // A one-channel view of the texture that keeps it alive: a finished
    // texture is never changed, so the display reads it without a copy.
    struct View
    {
        std::shared_ptr<const GranularBuffer::Texture> texture;
        juce::AudioBuffer<float> samples;
    };

    auto view = std::make_shared<View>();
    view->texture = std::move (texture);
    float* channel = const_cast<float*> (view->texture->samples.data());
    view->samples = juce::AudioBuffer<float> (&channel, 1, view->texture->length());
    return Samples (view, &view->samples);
}
