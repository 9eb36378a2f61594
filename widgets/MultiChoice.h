#pragma once

#include "core/ParameterLayout.h"
#include "core/Parameters.h"
#include "widgets/Colorable.h"

#include <functional>
#include <memory>
#include <vector>

// A selector for a short list of options. A left-half click steps back, a
// right-half click steps forward (both wrap), a right click opens a menu of all
// options. Bound either to a parameter (the value follows ChoiceValue's
// convention; a user change publishes kEventParameterEdited with the index, and
// the owning page writes the value with host notification) or, with parameter
// index -1, to a callback only. A widget without texts shows its empty text
// and a click only calls the empty-click callback. Message thread only.
class MultiChoice : public Colorable
{
public:
    MultiChoice (const juce::String& widgetName, int parameterIndex, std::shared_ptr<juce::Font> font,
                 std::shared_ptr<EventAggregator> bus);
    ~MultiChoice() override;

    void setChoices (std::vector<juce::String> texts);
    void setMenuChoices (std::vector<juce::String> texts);
    void setParameterArray (const ParamValue* parameters);
    void setChoiceCallback (std::function<void (MultiChoice*)> onChoice);
    void setEmptyClickCallback (std::function<void()> onEmptyClick);
    void setEmptyText (const juce::String& text) { emptyText = text; }

    // Takes the bound parameter's value when both lists and the array are set
    // and the widget is bound; otherwise nothing.
    void refreshFromParameter();

    int getParameterIndex() const noexcept { return parameterIndex; }
    int getChoiceIndex() const noexcept;
    // A negative index selects the last option.
    void setChoiceIndex (int index);
    double getValue() const noexcept { return value; }
    void setValue (double newValue) noexcept { value = newValue; }
    int getChoiceCount() const noexcept { return (int) choiceTexts.size(); }

    // The text shown: the empty text without options; an index outside the
    // list resets the value and shows nothing.
    juce::String getCurrentText();
    // The menu's wording of the current option, empty outside the list.
    juce::String getCurrentMenuText() const;

    void stepBack();
    void stepForward();

    // The menu a right click opens: one item per menu text, id = index + 1,
    // ticked where the text equals the shown one.
    juce::PopupMenu createMenu();
    // What the menu's closing does: an id above 0 selects id - 1 and notifies.
    void menuItemChosen (int itemId);

    // Shows the menu asynchronously at the screen position, drawn with this
    // widget's look-and-feel; its closing reaches menuItemChosen while the
    // widget still exists.
    virtual void showChoiceMenu (juce::PopupMenu menu, juce::Point<int> screenPosition);

    // After every change the user makes. Publishes for a bound widget (when no
    // other event is being delivered), then calls the choice callback.
    virtual void choiceMade();
    virtual void resetValue() { value = 0.0; }

    bool isPressed() const noexcept { return pressed; }
    bool isHoveringLeft() const noexcept { return hoverLeft; }
    bool isHoveringRight() const noexcept { return hoverRight; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void storeIndex (int index);
    void wrapIndex();
    void updateHover (int x);

    juce::String emptyText;
    std::function<void (MultiChoice*)> onChoice;
    std::function<void()> onEmptyClick;
    const ParamValue* parameters = nullptr;
    int parameterIndex = -1;
    bool hoverLeft = false, hoverRight = false;
    bool pressed = false;
    std::shared_ptr<juce::Font> font;
    std::vector<juce::String> choiceTexts, menuTexts;
    double value = 0.0;
    bool choiceTextsSet = false, menuTextsSet = false;
};
