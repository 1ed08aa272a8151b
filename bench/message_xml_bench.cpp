// Writing and reading large catalogue messages as XML documents: a
// capabilities event with ten entries in each of its lists (and in the lists
// of those entries), a contact list of a hundred contacts, and the
// validating read of a contact-cache request, whose nested check runs every
// entry in every entry's element (N x N).
#include <benchmark/benchmark.h>

#include "message/ContactCalendarMessages.h"
#include "message/SettingsMessages.h"
#include "message/tests/MessageXmlTesting.h"

namespace {

// A message with 'count' entries in one list, each entry filled with two
// entries in each of its own lists.
template <class M, class Entry>
M WithEntries(Utils::CArray<Entry> M::*list, unsigned count)
{
    M message = MessageXmlTesting::Filled<M>(0);
    MessageXmlTesting::CFiller filler;
    for (unsigned i = 0; i < count; ++i) {
        Entry entry;
        filler.Fill(entry);
        (message.*list).Add(entry);
    }
    return message;
}

Msg::CGetContactListResponse ContactList(unsigned contacts)
{
    return WithEntries(&Msg::CGetContactListResponse::list, contacts);
}

Msg::CContactListRequest ContactCache(unsigned entries)
{
    return WithEntries(&Msg::CContactListRequest::contactrequest, entries);
}

template <class M>
void Write(benchmark::State& state, const M& message)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const Utils::CStringW doc = message.Serialize();
        bytes += doc.GetLength() * sizeof(wchar_t);
        benchmark::DoNotOptimize(doc.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

template <class M>
void Read(benchmark::State& state, const M& message, bool validate)
{
    const Utils::CStringW doc = message.Serialize();
    for (auto _ : state) {
        M read;
        Utils::CSerializationError error;
        const bool ok = validate ? read.Deserialize(doc, error) : read.Deserialize(doc);
        if (!ok)
            state.SkipWithError("document not read");
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * doc.GetLength() * sizeof(wchar_t));
    state.counters["chars"] = static_cast<double>(doc.GetLength());
}

void BM_CapabilitiesWrite(benchmark::State& state)
{
    Write(state, MessageXmlTesting::Filled<Msg::CCapabilitiesUpdatedEvent>(10));
}
void BM_CapabilitiesRead(benchmark::State& state)
{
    Read(state, MessageXmlTesting::Filled<Msg::CCapabilitiesUpdatedEvent>(10), false);
}
void BM_ContactListWrite(benchmark::State& state)
{
    Write(state, ContactList(static_cast<unsigned>(state.range(0))));
}
void BM_ContactListRead(benchmark::State& state)
{
    Read(state, ContactList(static_cast<unsigned>(state.range(0))), false);
}
void BM_ContactCacheValidatingRead(benchmark::State& state)
{
    Read(state, ContactCache(static_cast<unsigned>(state.range(0))), true);
}

} // namespace

BENCHMARK(BM_CapabilitiesWrite);
BENCHMARK(BM_CapabilitiesRead);
BENCHMARK(BM_ContactListWrite)->Arg(100);
BENCHMARK(BM_ContactListRead)->Arg(100);
BENCHMARK(BM_ContactCacheValidatingRead)->Arg(3)->Arg(25)->Arg(100);
