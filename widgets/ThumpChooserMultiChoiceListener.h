#pragma once

class ThumpChooserMultiChoice;

// Told when the user picks an entry of a thump chooser. Message thread.
class ThumpChooserMultiChoiceListener
{
public:
    virtual ~ThumpChooserMultiChoiceListener() = default;
    virtual void thumpChosen (ThumpChooserMultiChoice* chooser) = 0;
};
