#include "widgets/Colorable.h"

#include "testhost/EventRecorder.h"
#include "widgets/SalviroLookAndFeel.h"
#include "widgets/WidgetTestKit.h"

#include <gtest/gtest.h>

#include <thread>

using namespace WidgetTestKit;

namespace
{
    // Fills itself with its scheme's page background.
    struct Swatch : Colorable
    {
        using Colorable::Colorable;
        ~Swatch() override { stopListening(); }

        void paint (juce::Graphics& g) override { g.fillAll (getColourScheme()[ColourScheme::pageBackground]); }
    };

    void publishFromAnotherThread (EventAggregator& bus, int id, int value)
    {
        std::thread publisher ([&] { bus.publishGuarded (id, value, false); });
        publisher.join();
    }
}

TEST (ColorableTest, RefreshOfOneRepaintsAndZeroDoesNot)
{
    auto bus = makeBus();
    Swatch swatch ("swatch", bus);
    EXPECT_TRUE (bus->isSubscribed (kEventRefreshGui, &swatch));
    swatch.listenNow();

    publishFromAnotherThread (*bus, kEventRefreshGui, 0);
    EXPECT_FALSE (swatch.isRepaintPending());

    // Off the message thread a repaint is only marked...
    publishFromAnotherThread (*bus, kEventRefreshGui, 1);
    EXPECT_TRUE (swatch.isRepaintPending());

    // ...and done at the owner's next call on the message thread.
    swatch.repaintIfPending();
    EXPECT_FALSE (swatch.isRepaintPending());

    // On the message thread the repaint happens at once.
    bus->publishGuarded (kEventRefreshGui, 2, false);
    EXPECT_FALSE (swatch.isRepaintPending());

    publishFromAnotherThread (*bus, kEventParameterChanged, 1);
    EXPECT_FALSE (swatch.isRepaintPending());
}

TEST (ColorableTest, NothingIsDeliveredBeforeTheWidgetJoinsAParent)
{
    auto bus = makeBus();
    Swatch swatch ("swatch", bus);

    // Subscribed, but a delivery now could reach parts still being built.
    publishFromAnotherThread (*bus, kEventRefreshGui, 1);
    EXPECT_FALSE (swatch.isRepaintPending());

    juce::Component parent;
    parent.addChildComponent (swatch);
    publishFromAnotherThread (*bus, kEventRefreshGui, 1);
    EXPECT_TRUE (swatch.isRepaintPending());
    parent.removeChildComponent (&swatch);
}

TEST (ColorableTest, DestructionEndsTheSubscription)
{
    auto bus = makeBus();
    const auto before = bus->getNumSubscriptions();

    {
        Swatch swatch ("swatch", bus);
        EXPECT_EQ (bus->getNumSubscriptions(), before + 1);
    }

    EXPECT_EQ (bus->getNumSubscriptions(), before);
    bus->publishGuarded (kEventRefreshGui, 1, false);
}

TEST (ColorableTest, WidgetBuiltBeforeTheLookAndFeelFollowsItOnceInstalled)
{
    auto bus = makeBus();
    EventRecorder recorder (bus, { kEventRefreshGui });

    juce::Component editor;
    editor.setSize (20, 20);
    Swatch swatch ("swatch", bus);
    swatch.setBounds (0, 0, 20, 20);
    editor.addAndMakeVisible (swatch);

    // Without a look-and-feel of ours: scheme 0, and every instance is asked
    // for a refresh of value 0, which the widget itself ignores.
    EXPECT_EQ (swatch.getColourScheme().index, 0);
    EXPECT_TRUE (pixelNear (paint (editor), 10, 10, scheme (0)[ColourScheme::pageBackground]));
    ASSERT_FALSE (recorder.valuesOf (kEventRefreshGui).empty());
    EXPECT_EQ (recorder.valuesOf (kEventRefreshGui).front(), 0);
    EXPECT_FALSE (swatch.isRepaintPending());

    SalviroLookAndFeel lookAndFeel;
    lookAndFeel.getColourScheme().select (5);
    lookAndFeel.attachTo (editor);

    EXPECT_EQ (swatch.getSalviroLookAndFeel(), &lookAndFeel);
    EXPECT_EQ (swatch.getColourScheme().index, 5);
    EXPECT_TRUE (pixelNear (paint (editor), 10, 10, scheme (5)[ColourScheme::pageBackground]));

    // A new selection changes the colours in place.
    lookAndFeel.getColourScheme().select (8);
    EXPECT_TRUE (pixelNear (paint (editor), 10, 10, scheme (8)[ColourScheme::pageBackground]));

    lookAndFeel.detachFromAll();
}
