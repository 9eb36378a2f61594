#pragma once

class QuonTextButton;

// Receives the presses of QuonTextButtons, on the message thread.
class QuonTextButtonListener
{
public:
    virtual void textButtonClicked (QuonTextButton* button) = 0;
    virtual ~QuonTextButtonListener() = default;
};
