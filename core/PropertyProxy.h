#pragma once

// This instance's front of the settings file shared by every instance.
class PropertyProxy
{
public:
    PropertyProxy() = default;
};
