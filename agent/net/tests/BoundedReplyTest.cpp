// The bound of a reply's body, on a reply whose headers, bytes and end the
// test hands over one by one: the declared length and the body at the
// bound and one byte beyond, the tail that arrives with the end, a reply in
// a content encoding nobody asked for, the budget replies share, and the
// abort of a refused reply.
#include "agent/net/BoundedReply.h"

#include <QNetworkReply>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr qint64 kBound = 1000;

// A reply of the test's making: headers set, bytes arriving and the end
// signalled when the test says so; an abort is recorded.
class ScriptedReply : public QNetworkReply {
public:
    ScriptedReply()
    {
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void Headers(qint64 length, const QByteArray& encoding = QByteArray())
    {
        if (length >= 0)
            setHeader(QNetworkRequest::ContentLengthHeader, length);
        if (!encoding.isEmpty())
            setRawHeader("Content-Encoding", encoding);
        emit metaDataChanged();
    }
    void Arrive(const QByteArray& bytes, bool withReadyRead = true)
    {
        m_data += bytes;
        if (withReadyRead)
            emit readyRead();
    }
    void End()
    {
        setFinished(true);
        emit finished();
    }
    void abort() override
    {
        ++aborts;
        setError(OperationCanceledError, QStringLiteral("Operation canceled"));
        End();
    }
    qint64 bytesAvailable() const override { return m_data.size() + QNetworkReply::bytesAvailable(); }

    int aborts = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_data.size());
        memcpy(data, m_data.constData(), size_t(n));
        m_data.remove(0, int(n));
        return n;
    }

private:
    QByteArray m_data;
};

struct Outcome {
    QByteArray body;
    std::vector<BoundedReply::Refusal> refusals;
    int aborts = 0;
};

// A reply bounded at kBound: the headers (a length below 0: none), the body
// in parts, the last part arriving with the end (no readyRead of its own).
Outcome RunBounded(qint64 declared, const std::vector<QByteArray>& parts, const QByteArray& encoding = QByteArray(),
                   BoundedReply::Budget budget = nullptr)
{
    ScriptedReply reply;
    Outcome outcome;
    BoundedReply::Bound(
        &reply, kBound, [&outcome](BoundedReply::Refusal why) { outcome.refusals.push_back(why); }, budget);
    reply.Headers(declared, encoding);
    for (size_t i = 0; i < parts.size() && !reply.isFinished(); ++i)
        reply.Arrive(parts[i], i + 1 < parts.size());
    if (!reply.isFinished())
        reply.End();
    outcome.body = BoundedReply::Body(&reply);
    outcome.aborts = reply.aborts;
    return outcome;
}

TEST(BoundedReply, TheBoundHoldsOnTheDeclaredLengthAndOnTheBody)
{
    const QByteArray half(kBound / 2, 'a');
    const struct {
        const char* name;
        qint64 declared;
        std::vector<QByteArray> parts;
        bool refused;
    } cases[] = {
        {"declared at the bound", kBound, {half, half}, false},
        {"declared one byte beyond", kBound + 1, {half}, true},
        {"chunked body at the bound", -1, {half, half}, false},
        {"chunked body one byte beyond", -1, {half, half, "x"}, true},
        {"body beyond what it declared", kBound, {half, half, half}, true},
        {"the tail beyond the bound arriving with the end", -1, {half, half + "x"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunBounded(c.declared, c.parts);
        if (c.refused) {
            EXPECT_EQ(outcome.refusals, std::vector<BoundedReply::Refusal>{BoundedReply::TooLarge});
            EXPECT_EQ(outcome.aborts, 1) << "a refused reply goes on unless aborted";
            EXPECT_TRUE(outcome.body.isEmpty());
        } else {
            EXPECT_TRUE(outcome.refusals.empty());
            EXPECT_EQ(outcome.aborts, 0);
            EXPECT_EQ(outcome.body, half + half);
        }
    }
}

TEST(BoundedReply, TheTailThatArrivesWithTheEndIsKept)
{
    const Outcome outcome = RunBounded(-1, {"head ", "tail"});
    EXPECT_EQ(outcome.body, "head tail");
}

TEST(BoundedReply, OnlyABodyAsItIsIsTaken)
{
    EXPECT_EQ(BoundedReply::Request(QNetworkRequest()).rawHeader("Accept-Encoding"), "identity");
    for (const QByteArray& encoding : {QByteArray("gzip"), QByteArray("deflate"), QByteArray(" GZIP ")}) {
        SCOPED_TRACE(encoding.toStdString());
        const Outcome outcome = RunBounded(10, {QByteArray(10, 'z')}, encoding);
        EXPECT_EQ(outcome.refusals, std::vector<BoundedReply::Refusal>{BoundedReply::Compressed});
        EXPECT_EQ(outcome.aborts, 1);
        EXPECT_TRUE(outcome.body.isEmpty());
    }
    EXPECT_EQ(RunBounded(2, {"ok"}, "identity").body, "ok");
}

// Replies sharing a budget take at most it together: the one that would
// pass it is refused (at its declared length or at its bytes), what it had
// taken is given back, and the next one that fits is taken.
TEST(BoundedReply, RepliesSharingABudgetTakeAtMostItTogether)
{
    const auto budget = std::make_shared<qint64>(kBound + kBound / 2);
    const QByteArray full(kBound, 'a');
    EXPECT_EQ(RunBounded(kBound, {full}, QByteArray(), budget).body, full);
    EXPECT_EQ(*budget, kBound / 2);
    const std::vector<BoundedReply::Refusal> overBudget{BoundedReply::OverBudget};
    EXPECT_EQ(RunBounded(kBound / 2 + 1, {}, QByteArray(), budget).refusals, overBudget)
        << "declared beyond what is left";
    const Outcome chunked =
        RunBounded(-1, {QByteArray(kBound / 4, 'b'), QByteArray(kBound / 4 + 1, 'c')}, QByteArray(), budget);
    EXPECT_EQ(chunked.refusals, overBudget) << "bytes beyond what is left";
    EXPECT_EQ(chunked.aborts, 1);
    EXPECT_EQ(*budget, kBound / 2) << "a refused reply's bytes are given back";
    EXPECT_EQ(RunBounded(kBound / 2, {QByteArray(kBound / 2, 'd')}, QByteArray(), budget).body.size(), kBound / 2);
    EXPECT_EQ(*budget, 0);
}

} // namespace
