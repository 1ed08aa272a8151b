// The parameter converter: its waits and call-data requests, the filled
// texts (encoded for pages, quote-safe for programs, the program path never
// filled).
#include "ScreenPopTesting.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/ScreenPopParameterConverter.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The defaults give a page rule (type 2) with trigger 2; tests pass type 1 for a program and
// trigger 7 for a transfer.
MappedRecord ConverterRule(const QString& url, const QString& params, int type = 2, int trigger = 2)
{
    return MappedRecord{{"id", 3}, {"url", url}, {"params", params}, {"type", type}, {"trigger", trigger}};
}

// The values are picked for the filled texts: the address loses its "@example" part in <m>, and
// <e> is start plus duration, 1000 + 25 = 1025. No digits were collected.
SessionDetails ConverterCall()
{
    SessionDetails call(7, 0);
    call.displayName = "Ann Lee";
    call.remoteAddress = "5551234@example";
    call.kxzName = "Sales";
    call.startTime = 1000;
    call.duration = 25;
    call.operationText = "2002";
    return call;
}

TEST(ScreenPopConverterTest, WaitsAndCallDataRequests)
{
    // A base of -1 leaves the base wait at its default of 2500 ms. Each call-data request adds
    // 1500 ms, so one gives 4000 and three give 2500 + 3 * 1500 = 7000. A request needs the
    // placeholder, an H.323 station and the matching button.
    const struct {
        const char* params;
        bool h323;
        bool buttons;
        int base;
        int wait;
        QList<int> invoked;
    } cases[] = {
        {"plain", true, true, -1, 2500, {}},
        {"p=<p>", true, true, -1, 4000, {11}},
        {"p=<p>", false, true, -1, 2500, {}}, // SIP
        {"p=<p>", true, false, -1, 2500, {}}, // no button
        {"<xkld><u><p>", true, true, -1, 7000, {11, 12, 13}},
        {"p=<P>&u=<U>", true, true, -1, 2500, {}}, // capitals are no placeholders
        {"plain", false, false, 900, 900, {}},     // setting 806
    };
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        FakeScreenPopEnvironment environment;
        environment.h323 = c.h323;
        if (c.buttons)
            environment.buttons = {{"callr-info", 11}, {"uui-info", 12}, {"xkld-info", 13}};
        if (c.base > 0)
            environment.numbers.insert(806, c.base);
        // The start signal comes from a shared instance, so each case has its own spy and counts
        // only its own signals.
        QSignalSpy started(hub, &WEQAUserInterfaceController::processScreenPopParameterStart);
        ScreenPopParameterConverter converter(ConverterRule("http://crm/", c.params), SessionDetails(7, 0),
                                              environment);
        converter.startProcess();
        EXPECT_EQ(converter.waitMs(), c.wait);
        EXPECT_TRUE(converter.isWaiting());
        // The requests come in a fixed order, not in that of the text: "<xkld><u><p>" still
        // invokes 11, 12, 13.
        EXPECT_EQ(environment.invoked, c.invoked);
        // One signal covers all the requests of a start; without a request there is none, though
        // the converter waits all the same.
        EXPECT_EQ(started.count(), c.invoked.isEmpty() ? 0 : 1);
    }
    FakeScreenPopEnvironment environment; // a value the call has is not asked for
    environment.h323 = true;
    environment.buttons = {{"callr-info", 11}};
    SessionDetails call(7, 0);
    // With digits already in the call, <p> needs no request, so the wait stays at the base 2500.
    call.collectedDigits = "42";
    ScreenPopParameterConverter converter(ConverterRule("http://crm/", "<p>"), call, environment);
    converter.startProcess();
    EXPECT_EQ(converter.waitMs(), 2500);
    EXPECT_TRUE(environment.invoked.isEmpty());
}

TEST(ScreenPopConverterTest, TextsAreFilledWhenTheWaitEnds)
{
    FakeScreenPopEnvironment environment;
    // Text 740 fills <i> and text 731 fills <a>.
    environment.texts = {{740, "st1"}, {731, "ag9"}};
    environment.agent = 3;
    ScreenPopParameterConverter converter(
        ConverterRule("http://crm/<v>", "n=<n>&m=<m>&s=<s>&e=<e>&d=<d>&a=<a>&i=<i>&dest=<dest>&N=<N>"), ConverterCall(),
        environment);
    QSignalSpy finished(&converter, &ScreenPopParameterConverter::processParameterFinished);
    converter.startProcess();
    converter.m_sessionDetails.displayName = "Bo & Co"; // an update during the wait
    // Ends the wait by hand, so the test need not sit through the real timer.
    converter.onTimeout();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(converter.m_url.toStdString(), "http://crm/Sales");
    // The "&" in the name becomes %26, as a bare one would start a new query item. <dest> is empty
    // although the call has operationText "2002", because trigger 2 is no transfer. <N> is no
    // placeholder and stays as written.
    EXPECT_EQ(converter.m_params.toStdString(),
              "n=Bo%20%26%20Co&m=5551234&s=1000&e=1025&d=1700000000&a=ag9&i=st1&dest=&N=<N>");

    // Text 731 still holds "ag9", so the empty <a> is due to the agent alone. With trigger 7 the
    // same call now fills <dest>.
    environment.agent = 0; // no agent signed in: no agent id
    ScreenPopParameterConverter transfer(ConverterRule("http://crm/", "a=<a>&dest=<dest>", 2, 7), ConverterCall(),
                                         environment);
    // convertParams() fills the texts at once, with no wait and no requests.
    transfer.convertParams();
    EXPECT_EQ(transfer.m_params.toStdString(), "a=&dest=2002");
}

TEST(ScreenPopConverterTest, ProgramPathIsNeverFilledAndQuotesAreDefused)
{
    FakeScreenPopEnvironment environment;
    SessionDetails call = ConverterCall();
    // A double quote in the name would close the quoted argument and let the rest become arguments
    // of its own. Turned into single quotes, the name stays one argument; nothing is
    // percent-encoded for a program.
    call.displayName = "x\"; touch /tmp/p \"";
    ScreenPopParameterConverter converter(ConverterRule("/usr/bin/<n>", "--name \"<n>\" --kxz <v>", 1), call,
                                          environment);
    converter.convertParams();
    // The placeholder in the path stays as typed, so call data can't choose which program runs.
    EXPECT_EQ(converter.m_url.toStdString(), "/usr/bin/<n>");
    EXPECT_EQ(converter.m_params.toStdString(), "--name \"x'; touch /tmp/p '\" --kxz Sales");
}

} // namespace
