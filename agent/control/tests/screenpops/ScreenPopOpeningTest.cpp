// Session updates through the controller to the opened page or program:
// once per session and rule, the latest data, the "?"/"&" joining, the
// callback URLs of an outside completion, service observing, addresses
// that are no web address.
#include "ScreenPopTesting.h"

#include "agent/control/ScreenPopController.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// Type 2 opens a page, type 3 a page in the embedded browser and type 1 starts a program. The ids
// passed in are positive, since a rule with id -1 never fires.
MappedRecord OpeningRule(int id, int trigger, const QString& url, const QString& params, int type = 2)
{
    return MappedRecord{{"id", id},         {"name", "r"},  {"trigger", trigger},        {"url", url},
                        {"params", params}, {"type", type}, {"triggerOnlyForKXZ", false}};
}

// An active incoming call, which fires trigger 2. The tests tell calls apart by the session
// number; "Ann" fills <n> and the address fills <m>.
SessionDetails Answered(int session)
{
    SessionDetails call(session, 0);
    call.callState = kCallStateActive;
    call.displayName = "Ann";
    call.remoteAddress = "5551234";
    return call;
}

class ScreenPopOpeningTest : public ::testing::Test {
protected:
    ScreenPopOpeningTest()
    {
        auto fake = std::make_unique<FakeScreenPopEnvironment>();
        // The controller takes ownership of the fake, so the plain pointer is fetched before the
        // move. It is valid for as long as the controller lives.
        environment = fake.get();
        controller = std::make_unique<ScreenPopController>(std::move(fake));
    }
    // Replaces the whole list in the model, without the database.
    void Rules(const QList<MappedRecord>& rules) { controller->getModel()->setRecords(rules); }
    // Ends the wait of every waiting converter.
    void EndWaits()
    {
        for (const auto& converter : controller->converters()) {
            // Converters that are done or abandoned are skipped, so calling this again doesn't
            // open their pages a second time.
            if (converter->isWaiting())
                converter->onTimeout();
        }
    }
    FakeScreenPopEnvironment* environment = nullptr;
    std::unique_ptr<ScreenPopController> controller;
};

TEST_F(ScreenPopOpeningTest, OpensOncePerSessionWithTheLatestData)
{
    Rules({OpeningRule(1, 2, "http://crm/find", "n=<n>", 3)});
    QSignalSpy opened(controller.get(), &ScreenPopController::openUrl);
    controller->processSession(Answered(5));
    SessionDetails update = Answered(5);
    // Unencoded, this name would add an item x=1 to the query and start a fragment at "#". The
    // checks below want it back as one value.
    update.displayName = "a&x=1#";
    controller->processSession(update); // during the wait: replaces the data
    // The update went into the waiting converter; a second one would have opened a second page.
    ASSERT_EQ(controller->converters().size(), 1u);
    EndWaits();
    ASSERT_EQ(opened.count(), 1);
    const QUrl url(opened.at(0).at(0).toString());
    EXPECT_EQ(opened.at(0).at(1).toBool(), true); // kind 3: the embedded browser
    EXPECT_EQ(QUrlQuery(url).queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"n", "a&x=1#"}})); // no item added
    EXPECT_TRUE(url.fragment().isEmpty());

    controller->processSession(Answered(5)); // the same call again: nothing
    EndWaits();
    EXPECT_EQ(opened.count(), 1);
    // The rule is the same, so only the new session number allows another opening.
    controller->processSession(Answered(6)); // another call
    EndWaits();
    EXPECT_EQ(opened.count(), 2);
}

// Whether another thread finds the lock taken.
bool Taken(std::mutex& lock)
{
    bool taken = true;
    // The try comes from another thread because calling try_lock() on a std::mutex the calling
    // thread already holds is undefined. If the lock was free it is released at once, and join()
    // makes the result visible before it is read.
    std::thread other([&] {
        if (lock.try_lock()) {
            taken = false;
            lock.unlock();
        }
    });
    other.join();
    return taken;
}

// Notes, at each read of a setting and each feature invoked, whether the
// rules lock was taken.
class LockWatchingEnvironment : public FakeScreenPopEnvironment {
public:
    // Only a reference is kept, so the mutex must outlive the environment. The test declares it
    // before the controller that owns the environment.
    explicit LockWatchingEnvironment(std::mutex& lock) : m_lock(lock) {}
    int numberSetting(int id, int fallback) override
    {
        // Each override notes the state of the lock first and then lets the fake do its normal
        // work, so the controller behaves as with the plain fake.
        takenAtSettings.push_back(Taken(m_lock));
        return FakeScreenPopEnvironment::numberSetting(id, fallback);
    }
    void invokeFeature(int featureIndex) override
    {
        takenAtInvoke.push_back(Taken(m_lock));
        FakeScreenPopEnvironment::invokeFeature(featureIndex);
    }
    std::vector<bool> takenAtSettings;
    std::vector<bool> takenAtInvoke;

private:
    std::mutex& m_lock;
};

// The rules are matched (and the new screen pop made) under the control
// layer's rules lock, which the completion check on "tCWEQAgent" takes; the
// call-data feature is asked for after it is released.
TEST(ScreenPopRulesLockTest, RulesAreMatchedUnderTheLockAndFeaturesInvokedWithoutIt)
{
    std::mutex rules;
    auto watching = std::make_unique<LockWatchingEnvironment>(rules);
    LockWatchingEnvironment* environment = watching.get();
    // All that a call-data request needs: H.323, the button, and <p> in the rule below while the
    // call has no digits. Without any one of them takenAtInvoke would stay empty.
    environment->h323 = true;
    environment->buttons = {{"callr-info", 4}};
    ScreenPopController controller(std::move(watching));
    controller.setRulesLock(rules);
    controller.getModel()->setRecords({OpeningRule(1, 2, "http://crm/find", "digits=<p>")});
    controller.processSession(Answered(5));
    ASSERT_EQ(controller.converters().size(), 1u);
    EXPECT_EQ(environment->invoked, QList<int>{4});
    // Checked first, because front() on an empty vector is undefined.
    ASSERT_FALSE(environment->takenAtSettings.empty());
    // Only the first read is held to this; reads that follow may come with or without the lock.
    EXPECT_TRUE(environment->takenAtSettings.front()) << "the new screen pop is made under the lock";
    // Exactly one request, made with the lock free. A std::mutex is not recursive, so a request
    // that led back to code taking the lock would otherwise hang.
    EXPECT_EQ(environment->takenAtInvoke, std::vector<bool>{false});
    EXPECT_FALSE(Taken(rules));
}

TEST_F(ScreenPopOpeningTest, JoiningOfTheParameters)
{
    // A null "opened" means that nothing may open. Parameters follow "&" if the url already has a
    // "?", else "?"; empty ones add neither. "crm:<m>" is accepted because its scheme stands in
    // the rule, while "<n>:x" would become "Ann:x", with a scheme taken from the caller's name.
    const struct {
        const char* url;
        const char* params;
        const char* opened;
    } cases[] = {
        {"http://crm/find?a=1", "n=<n>", "http://crm/find?a=1&n=Ann"},
        {"http://crm/find", "n=<n>", "http://crm/find?n=Ann"},
        {"http://crm/find", "", "http://crm/find"},
        {"https://crm/<m>", "", "https://crm/5551234"},
        {"crm:<m>", "", "crm:5551234"}, // the rule's own scheme
        {"<n>:x", "", nullptr},         // a scheme from call data
        {"file:///etc/<n>", "", "file:///etc/Ann"},
        {"http://", "", nullptr}, // not a valid address
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Each case uses session 5 and rule 1 again, so without this the second case would count
        // as already opened.
        controller->clearParameterConverters();
        Rules({OpeningRule(1, 2, c.url, c.params)});
        QSignalSpy opened(controller.get(), &ScreenPopController::openUrl);
        controller->processSession(Answered(5));
        EndWaits();
        ASSERT_EQ(opened.count(), c.opened ? 1 : 0);
        if (c.opened) {
            EXPECT_EQ(opened.at(0).at(0).toString().toStdString(), c.opened);
            // Type 2 does not ask for the embedded browser, unlike type 3.
            EXPECT_EQ(opened.at(0).at(1).toBool(), false);
        }
    }
}

TEST_F(ScreenPopOpeningTest, TransferCallbacks)
{
    // Text 837 names the query item for the confirm callback and text 842 the one for the cancel
    // callback.
    environment->texts = {{837, "confirm"}, {842, "cancel"}};
    MappedRecord page = OpeningRule(1, 7, "http://crm/t?x=1", "dest=<dest>");
    page.insert("thirdpartyComplete", true);
    Rules({page});
    QSignalSpy opened(controller.get(), &ScreenPopController::openUrl);
    SessionDetails transfer = Answered(7);
    transfer.pendingTransferCompletion = true;
    // The session and request numbers end up in the callbacks as cid=7 and reqid=3, which ties the
    // outside answer to this request.
    transfer.requestId = 3;
    transfer.operationText = "2002";
    EXPECT_TRUE(controller->isThirdPartyCompletionRequired(transfer));
    controller->processSession(transfer);
    EndWaits();
    ASSERT_EQ(opened.count(), 1);
    const QUrlQuery query(QUrl(opened.at(0).at(0).toString()));
    // Each callback contains "?" and "&" itself. It comes back as one item only if it was encoded;
    // otherwise reqid=3 would show up as an item of its own.
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded),
              (QList<QPair<QString, QString>>{{"x", "1"},
                                              {"dest", "2002"},
                                              {"confirm", "qelto-agent-call://confirm-transfer/?cid=7&reqid=3"},
                                              {"cancel", "qelto-agent-call://cancel-transfer/?cid=7&reqid=3"}}));
    // The page is open but the transfer isn't settled, so the converter doesn't end here. That is
    // why the next update opens the page again, where an answered call would be ignored.
    EXPECT_EQ(controller->converters().front()->m_state, AwaitingThirdParty);

    controller->processSession(transfer); // initiated again: waits and opens again
    EndWaits();
    EXPECT_EQ(opened.count(), 2);

    environment->texts.remove(842); // no cancel name: that item is left out
    // Starts the transfer afresh, so that the changed texts are tried on a new converter.
    controller->clearParameterConverters();
    controller->processSession(transfer);
    EndWaits();
    ASSERT_EQ(opened.count(), 3);
    EXPECT_FALSE(QUrlQuery(QUrl(opened.at(2).at(0).toString())).hasQueryItem("cancel"));
}

TEST_F(ScreenPopOpeningTest, ProgramWithCallbacks)
{
    // For a program the same two texts are option names, put before each callback and separated by
    // blanks, not joined with "&" and "=".
    environment->texts = {{837, "-confirm"}, {842, "-cancel"}};
    MappedRecord program = OpeningRule(1, 8, "/opt/crm/pop", "-n <n>", 1);
    program.insert("thirdpartyComplete", true);
    Rules({program});
    QSignalSpy launched(controller.get(), &ScreenPopController::launchApp);
    SessionDetails conference = Answered(4);
    conference.pendingConferenceCompletion = true;
    conference.requestId = 9;
    controller->processSession(conference);
    EndWaits();
    ASSERT_EQ(launched.count(), 1);
    // The path and the arguments are passed on separately, and the callbacks follow the rule's own
    // parameters.
    EXPECT_EQ(launched.at(0).at(0).toString().toStdString(), "/opt/crm/pop");
    EXPECT_EQ(launched.at(0).at(1).toString().toStdString(),
              "-n Ann -confirm qelto-agent-call://confirm-conference/?cid=4&reqid=9 "
              "-cancel qelto-agent-call://cancel-conference/?cid=4&reqid=9");
    // Trigger 2 has nothing to confirm, so it has no callback, even with valid numbers.
    EXPECT_TRUE(ScreenPopController::getConfirmCallback(2, "4", "reqid=9").isEmpty());
}

TEST_F(ScreenPopOpeningTest, ServiceObservingAndChangedRulesOpenNothing)
{
    Rules({OpeningRule(1, 2, "http://crm/", "")});
    QSignalSpy opened(controller.get(), &ScreenPopController::openUrl);
    // While observing, the session still gets a converter, but it ends as Abandoned instead of
    // opening the page.
    environment->observing = true;
    controller->processSession(Answered(5));
    EndWaits();
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(controller->converters().front()->m_state, Abandoned);

    environment->observing = false;
    // Session 5 already has its abandoned converter, so a new session is used to see a page open
    // again.
    controller->processSession(Answered(6));
    // The new rule has another id, so the update matches rule 2 while the converter of rule 1 may
    // still be waiting. Just one page may open, that of the rule now in the list.
    Rules({OpeningRule(2, 2, "http://other/", "")}); // the rule changed during the wait
    controller->processSession(Answered(6));
    EndWaits();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString().toStdString(), "http://other/");
}

} // namespace
