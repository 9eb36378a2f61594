/*
 * Keeps the selected option as a parameter-style double and converts it to and from a list index
 * through ChoiceValue. Clicks and menu picks first store the new value and then call choiceMade,
 * which tells the outside; programmatic setters change the value without notifying. The short
 * texts in choiceTexts are painted and set the option count, while menuTexts only supply the
 * menu's wording, so entry i of both lists has to mean the same option. The hover and pressed
 * flags set by the mouse methods decide the colours in paint.
 */
#include "widgets/MultiChoice.h"

#include "core/ChoiceValue.h"
#include "core/ProcessWide.h"
#include "widgets/LookGeometry.h"

MultiChoice::MultiChoice (const juce::String& widgetName, int parameterIndexToUse, std::shared_ptr<juce::Font> fontToUse,
                          std::shared_ptr<EventAggregator> bus)
    : Colorable (widgetName, std::move (bus)), parameterIndex (parameterIndexToUse), font (std::move (fontToUse))
{
    EventListener::name = ("MultiChoice" + widgetName).toStdString();
}

MultiChoice::~MultiChoice()
{
    stopListening();
}

void MultiChoice::setChoices (std::vector<juce::String> texts)
{
    choiceTexts = std::move (texts);
    // The flag records that a list was supplied, even an empty one. Each of the three setters
    // tries the refresh, so they can be called in any order and the last one picks up the value.
    choiceTextsSet = true;
    refreshFromParameter();
}

void MultiChoice::setMenuChoices (std::vector<juce::String> texts)
{
    menuTexts = std::move (texts);
    menuTextsSet = true;
    refreshFromParameter();
}

void MultiChoice::setParameterArray (const ParamValue* parametersToUse)
{
    parameters = parametersToUse;
    refreshFromParameter();
}

void MultiChoice::setChoiceCallback (std::function<void (MultiChoice*)> callback)
{
    onChoice = std::move (callback);
}

void MultiChoice::setEmptyClickCallback (std::function<void()> callback)
{
    onEmptyClick = std::move (callback);
}

void MultiChoice::refreshFromParameter()
{
    // The range test also covers the unbound index -1, so a callback-only widget keeps its own
    // value.
    if (! choiceTextsSet || ! menuTextsSet || parameters == nullptr
        || parameterIndex < 0 || parameterIndex >= kNumParameters)
        return;

    value = parameters[parameterIndex];
    repaint();
}

int MultiChoice::getChoiceIndex() const noexcept
{
    return ChoiceValue::toIndex (value);
}

void MultiChoice::storeIndex (int index)
{
    value = ChoiceValue::fromIndex (index);
    repaint();
}

void MultiChoice::setChoiceIndex (int index)
{
    // Only negative indices are adjusted: with 4 options -1 becomes 3. An index past the end is
    // stored as given and dealt with by getCurrentText.
    storeIndex (index < 0 ? getChoiceCount() - 1 : index);
}

juce::String MultiChoice::getCurrentText()
{
    if (choiceTexts.empty())
        return emptyText;

    const int index = getChoiceIndex();

    if (index < 0 || index >= getChoiceCount())
    {
        // This reset is why the method is not const, and paint and createMenu reach it too. The
        // call that finds a bad index returns nothing; the next one reads the reset value.
        resetValue();
        return {};
    }

    return choiceTexts[(size_t) index];
}

juce::String MultiChoice::getCurrentMenuText() const
{
    const int index = getChoiceIndex();

    // Checked against the menu list's own size, which may differ from the number of choices.
    if (index < 0 || index >= (int) menuTexts.size())
        return {};

    return menuTexts[(size_t) index];
}

void MultiChoice::wrapIndex()
{
    const int count = getChoiceCount();
    int index = getChoiceIndex();

    if (index >= 0 && index < count)
        return;

    // An empty list is handled apart because the remainder below would divide by zero.
    if (count == 0)
        index = 0;
    else
    {
        // With 4 options index 4 becomes 0 and 6 becomes 2. The remainder keeps the sign, so -6
        // gives -2, which then selects the last option, 3.
        index %= count;

        if (index < 0)
            index = count - 1;
    }

    storeIndex (index);
}

void MultiChoice::stepBack()
{
    int index = getChoiceIndex() - 1;

    if (index < 0)
        index = getChoiceCount() - 1;

    // The wrap after storing matters when the old index was beyond the list: with 4 options, 9
    // steps back to 8 and wraps to 0.
    storeIndex (index);
    wrapIndex();
}

void MultiChoice::stepForward()
{
    // Stepping on from the last option stores an index one past the end for a moment; wrapIndex
    // brings it back to 0 before anything is painted.
    storeIndex (getChoiceIndex() + 1);
    wrapIndex();
}

void MultiChoice::choiceMade()
{
    // The new value must already be stored here, since the callback receives the widget itself and
    // can read it.
    if (aggregator != nullptr && parameterIndex != -1)
        aggregator->publishGuarded (kEventParameterEdited, parameterIndex, false);

    if (onChoice != nullptr)
        onChoice (this);
}

juce::PopupMenu MultiChoice::createMenu()
{
    juce::PopupMenu menu;
    const auto shown = getCurrentText();

    // Ids start at 1 because the framework reports 0 for a menu closed without a choice;
    // menuItemChosen undoes the offset.
    for (size_t i = 0; i < menuTexts.size(); ++i)
        menu.addItem ((int) i + 1, menuTexts[i], true, menuTexts[i] == shown);

    return menu;
}

void MultiChoice::menuItemChosen (int itemId)
{
    if (itemId <= 0)
        return;

    setChoiceIndex (itemId - 1);
    choiceMade();
}

void MultiChoice::showChoiceMenu (juce::PopupMenu menu, juce::Point<int> screenPosition)
{
    // The editor's look-and-feel is not the desktop's, so the menu is told
    // which one to draw with.
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<MultiChoice> safeThis (this);

    // The order of the options matters: setting the target component also sets the target area to
    // its bounds, which the one-pixel area at the mouse then replaces.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }),
                        [safeThis] (int itemId)
                        {
                            if (auto* self = safeThis.getComponent())
                                self->menuItemChosen (itemId);
                        });
}

void MultiChoice::updateHover (int x)
{
    hoverRight = LookGeometry::isInRightHalf (x, getWidth());
    hoverLeft = ! hoverRight;
}

void MultiChoice::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.getPosition().x);
    repaint();
}

void MultiChoice::mouseEnter (const juce::MouseEvent& e)
{
    mouseMove (e);
    pressed = false;
}

void MultiChoice::mouseExit (const juce::MouseEvent&)
{
    hoverLeft = false;
    hoverRight = false;
    // repaint only marks the area for a later paint, so that paint already sees pressed cleared
    // below.
    repaint();
    pressed = false;
}

void MultiChoice::mouseDown (const juce::MouseEvent& e)
{
    // Without options any button ends here, before the menu or the stepping can work on an empty
    // list.
    if (choiceTexts.empty())
    {
        if (onEmptyClick != nullptr)
            onEmptyClick();

        return;
    }

    if (e.mods.isRightButtonDown())
    {
        showChoiceMenu (createMenu(), e.getScreenPosition());
        return;
    }

    pressed = true;
    // Refreshed from this click's position because hoverLeft picks the direction below.
    updateHover (e.getPosition().x);
    repaint();

    if (hoverLeft)
        stepBack();
    else
        stepForward();

    choiceMade();
}

void MultiChoice::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    updateHover (e.getPosition().x);
    repaint();
}

void MultiChoice::paint (juce::Graphics& g)
{
    const auto& scheme = getColourScheme();
    const int w = getWidth();
    const int h = getHeight();
    const juce::Rectangle<int> left (0, 0, w / 2, h);
    // The right half takes the odd pixel: a width of 101 splits into 50 and 51.
    const juce::Rectangle<int> right (w / 2, 0, w - w / 2, h);

    auto fillHalves = [&] (int leftRole, int rightRole)
    {
        g.setColour (scheme[leftRole]);
        g.fillRect (left);
        g.setColour (scheme[rightRole]);
        g.fillRect (right);
    };

    // Tested before the hover flags, because one of them is also set during a press and would win.
    if (pressed)
        hoverLeft ? fillHalves (ColourScheme::accent, ColourScheme::control)
                  : fillHalves (ColourScheme::control, ColourScheme::accent);
    else if (hoverLeft)
        fillHalves (ColourScheme::hover, ColourScheme::control);
    else if (hoverRight)
        fillHalves (ColourScheme::control, ColourScheme::hover);
    else
    {
        g.setColour (scheme[ColourScheme::control]);
        g.fillRect (getLocalBounds());
    }

    g.setColour (scheme[ColourScheme::text]);

    if (font != nullptr)
        g.setFont (*font);

    // The inset of one pixel keeps the text off the bevel drawn below.
    g.drawFittedText (getCurrentText(), juce::Rectangle<int> (1, 1, w - 2, h - 2), juce::Justification::centred, 1);

    if (drawShadows)
    {
        // One-pixel bevel on the widget's own edge rows and columns.
        g.setColour (juce::Colour (0x30ffffff));
        g.fillRect (0, 0, w, 1);
        g.fillRect (0, 0, 1, h);
        g.setColour (juce::Colour (0x30000000));
        g.fillRect (0, h - 1, w, 1);
        g.fillRect (w - 1, 0, 1, h);
    }
}
