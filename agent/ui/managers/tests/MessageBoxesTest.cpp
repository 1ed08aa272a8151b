// The boxes both managers make: each kind answers the caller only through
// the functions it gave, single-showing and screen-centred boxes, the one
// network box and its replacement, and the certificate texts.
#include "agent/ui/managers/MessageBoxes.h"
#include "agent/ui/managers/tests/BoxReceiver.h"

#include "agent/widgets/MessageBoxKinds.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using MessageBoxes::BoxRequest;

// One box, the functions given to it, the user's answer and what the receiver must hold
// afterwards. The calls with a number are kept as lists, so a function called twice would show:
// rejecting the error box must leave finished as {0}, not {0, 0}.
struct AnswerCase {
    const char* what;
    BoxRequest::Kind kind;
    const char* close;
    const char* accept;
    const char* reject;
    // How the user answers the box.
    std::function<void(CCustomMessageBox&)> answer;
    // What the receiver then holds: finished, choices, accepted, rejected.
    std::vector<int> finished;
    // Kept apart from finished because the three-answer box reports through onChoice; its Always
    // arrives there as 2.
    std::vector<int> choices;
    int accepted;
    int rejected;
};

TEST(MessageBoxesMakeBox, EachKindAnswersOnlyThroughTheFunctionsTheCallerGave)
{
    const auto accept = [](CCustomMessageBox& box) { box.accept(); };
    const auto reject = [](CCustomMessageBox& box) { box.reject(); };
    // Invoked by name through the meta-object, as a press of the Always button would do; accept
    // and reject are ordinary dialog calls.
    const auto always = [](CCustomMessageBox& box) { QMetaObject::invokeMethod(&box, "alwaysClicked"); };
    // The accept-or-reject box appears three times: Yes reaches only the accept function, No only
    // the reject function, and a Yes with just a reject function given reaches nobody. The last
    // case has no function at all and must be answered without effect.
    const AnswerCase cases[] = {
        {"error, OK", BoxRequest::Error, SLOT(onFinished(int)), nullptr, nullptr, reject, {0}, {}, 0, 0},
        {"question, Yes", BoxRequest::Question, SLOT(onFinished(int)), nullptr, nullptr, accept, {1}, {}, 0, 0},
        {"accept or reject, Yes",
         BoxRequest::AcceptReject,
         nullptr,
         SLOT(onAccepted()),
         SLOT(onRejected()),
         accept,
         {},
         {},
         1,
         0},
        {"accept or reject, No",
         BoxRequest::AcceptReject,
         nullptr,
         SLOT(onAccepted()),
         SLOT(onRejected()),
         reject,
         {},
         {},
         0,
         1},
        {"accept or reject, Yes, only No wanted",
         BoxRequest::AcceptReject,
         nullptr,
         nullptr,
         SLOT(onRejected()),
         accept,
         {},
         {},
         0,
         0},
        {"three answers, Always",
         BoxRequest::ThreeAnswers,
         SLOT(onChoice(int)),
         nullptr,
         nullptr,
         always,
         {},
         {2},
         0,
         0},
        {"edit, OK", BoxRequest::Edit, SLOT(onFinished(int)), nullptr, nullptr, accept, {1}, {}, 0, 0},
        {"error without a function", BoxRequest::Error, nullptr, nullptr, nullptr, reject, {}, {}, 0, 0},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new receiver for each case starts its counts at zero. It is declared before the box,
        // so the box is destroyed first and never outlives the object it is connected to.
        BoxReceiver receiver;
        BoxRequest request;
        request.kind = c.kind;
        request.caption = QStringLiteral("Caption");
        request.receiver = &receiver;
        request.closeFunction = MessageBoxes::functionText(c.close);
        request.acceptFunction = MessageBoxes::functionText(c.accept);
        request.rejectFunction = MessageBoxes::functionText(c.reject);
        // With a receiver set, a single function of the three is enough for a continuation; the
        // last case gives none and must report false.
        EXPECT_EQ(request.hasContinuation(), c.close || c.accept || c.reject);
        // Made without a parent, so the test is the owner and the box goes at the end of each
        // round.
        std::unique_ptr<CCustomMessageBox> box(MessageBoxes::makeBox(request, nullptr));
        ASSERT_NE(box, nullptr);
        // An edit box's text() is what the user typed, still empty here, while the other kinds
        // return their caption.
        EXPECT_EQ(box->text(), c.kind == BoxRequest::Edit ? QString() : QStringLiteral("Caption"));
        EXPECT_FALSE(box->property("singleWindow").isValid());
        // The box is answered without being shown; its signals are delivered directly, so the
        // receiver can be checked on the next line.
        c.answer(*box);
        EXPECT_EQ(receiver.finished, c.finished);
        EXPECT_EQ(receiver.choices, c.choices);
        EXPECT_EQ(receiver.accepted, c.accepted);
        EXPECT_EQ(receiver.rejected, c.rejected);
    }
    // Functions without their receiver: no continuation, no connection.
    BoxRequest orphan;
    // The receiver stays null while a function is named; rejecting the box below must then simply
    // end it.
    orphan.closeFunction = MessageBoxes::functionText(SLOT(onFinished(int)));
    EXPECT_FALSE(orphan.hasContinuation());
    std::unique_ptr<CCustomMessageBox> box(MessageBoxes::makeBox(orphan, nullptr));
    box->reject();
}

TEST(MessageBoxesMakeBox, ASingleShowingBoxIsMarkedAndAScreenCentredOneSitsInTheMiddleAsShown)
{
    BoxRequest request;
    request.caption = QStringLiteral("A message long enough to widen the box well beyond its first size");
    request.singleShowing = true;
    request.screenCentred = true;
    // Over a window in a corner, over which a dialog would be centred of
    // its own accord.
    QWidget parent;
    parent.setGeometry(10, 10, 200, 100);
    parent.show();
    std::unique_ptr<CCustomMessageBox> box(MessageBoxes::makeBox(request, &parent));
    EXPECT_TRUE(box->property("singleWindow").toBool());
    box->show();
    // The position is meaningful only once the window is on screen, so a box that is never exposed
    // ends the test here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
    const QPoint centre = box->frameGeometry().center();
    // Placed by its frame before the window system added one (of a few
    // pixels a side).
    EXPECT_LE((centre - middle).manhattanLength(), 6)
        << centre.x() << "," << centre.y() << " for " << middle.x() << "," << middle.y();
}

// Finds the heading among the box's labels by its first word, which works because the tests begin
// their headings with "Heading" and their messages do not. Empty when no label matches.
QString HeadingOf(const CCustomNetworkMessageBox& box)
{
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text().startsWith(QLatin1String("Heading")))
            return label->text();
    }
    return QString();
}

// Follows one guarded pointer through two boxes: the first is answered, closed and shown again,
// then replaced while open. The receiver's two counters tell the boxes apart, as the first reports
// to onAccepted and the second to onRejected.
TEST(MessageBoxesNetworkBox, TheNewBoxReplacesTheOldOneWhoseAnswersNoLongerCount)
{
    QWidget parent;
    BoxReceiver receiver;
    QPointer<CCustomNetworkMessageBox> box;
    CCustomNetworkMessageBox* first =
        MessageBoxes::replaceNetworkBox(box, &parent, "first", "Heading 1", &receiver, SLOT(onAccepted()));
    ASSERT_EQ(box.data(), first);
    EXPECT_EQ(first->parentWidget(), &parent);
    EXPECT_EQ(first->text(), "first");
    EXPECT_EQ(HeadingOf(*first), "Heading 1");
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    // Were this attribute set, the close below would delete the box and clear the guarded pointer.
    EXPECT_FALSE(first->testAttribute(Qt::WA_DeleteOnClose));
    // Its OK ends it; it stays for the next message.
    first->show();
    first->reject();
    // Closing a box already ended by its OK must not answer a second time; the count below stays
    // at 1.
    first->close();
    // Deferred deletions wait for an event loop, which the test does not run. Delivering them by
    // hand makes a pending deletion happen now, so that the check for a surviving box means
    // something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(receiver.accepted, 1);
    EXPECT_NE(box, nullptr) << "a closed network box stays";

    first->show();
    // The replacement moves box on to the new one, so a second guarded pointer is needed to see
    // when the old one goes.
    QPointer<CCustomNetworkMessageBox> old = first;
    CCustomNetworkMessageBox* second =
        MessageBoxes::replaceNetworkBox(box, &parent, "second", "Heading 2", &receiver, SLOT(onRejected()));
    ASSERT_EQ(box.data(), second);
    ASSERT_NE(old, nullptr) << "the old box is deleted later, not at once";
    EXPECT_FALSE(old->isVisible());
    // The old box still exists and can end, but it must have lost its connection: the count stays
    // at the 1 from its earlier OK.
    old->reject();
    EXPECT_EQ(receiver.accepted, 1) << "the old box's end still reached its receiver";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(old, nullptr);
    second->show();
    // The replacement answers through the function given with it, so this rejection counts in
    // rejected.
    second->reject();
    EXPECT_EQ(receiver.rejected, 1);
    EXPECT_EQ(HeadingOf(*second), "Heading 2");
}

TEST(MessageBoxesTexts, CertificateListsGiveTheirTextsAndAnEmptyListNone)
{
    // An empty list must give an empty text rather than a heading with nothing below it.
    EXPECT_EQ(MessageBoxes::expiredCertificatesText(QString()), QString());
    EXPECT_EQ(MessageBoxes::expiringCertificatesText(QString()), QString());
    EXPECT_EQ(MessageBoxes::expiredCertificatesText("ca-one"), "Certificate expired: ca-one");
    // The names arrive separated by line breaks and keep them, with the plural heading on a line
    // of its own; the single expired name above follows its heading on the same line.
    EXPECT_EQ(MessageBoxes::expiringCertificatesText("ca-one\nca-two"),
              "These certificates will expire soon:\nca-one\nca-two");
}

} // namespace
