/*
 * Stands in for the hidapi library with a bus held in memory. Tests fill the bus through the
 * HidapiFake functions, and the code under test reaches the same bus through the hid_ calls.
 * Interfaces, queued reports and recorded writes are tied together by the path string alone, and
 * one mutex guards them all. Enumeration results and handles are separate heap objects that the
 * caller gives back through hid_free_enumeration and hid_close.
 */
#include "testing/hidapi_fake/HidapiFake.h"

#include <hidapi.h>

#include <cstring>
#include <deque>
#include <map>
#include <mutex>

// A handle holds only its path, so two handles opened on one path take reports from the same queue
// and add to the same list of writes.
struct hid_device_ {
    std::string path;
};

namespace {

struct Interface {
    int vendorId;
    int productId;
    std::wstring name;
    std::string path;
};

struct Bus {
    std::mutex mutex;
    int initResult = 0;
    std::vector<Interface> interfaces;
    std::map<std::string, std::deque<HidapiFake::Report>> reports;
    std::map<std::string, std::vector<HidapiFake::Report>> writes;
    int open = 0;
    bool exitedBusy = false;
};

// The bus is built on first use, so it exists even when another static object's constructor is the
// first to call.
Bus& TheBus()
{
    static Bus bus;
    return bus;
}

// The copy includes the terminating zero and is made with new[], which hid_free_enumeration
// matches with delete[].
char* CopyText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

wchar_t* CopyText(const std::wstring& text)
{
    wchar_t* copy = new wchar_t[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

namespace HidapiFake {

// The count of open handles is left as it is: handles outlive a reset, and each later hid_close
// still takes one off. Setting it to 0 would drive it to -1.
void Reset()
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    bus.initResult = 0;
    bus.interfaces.clear();
    bus.reports.clear();
    bus.writes.clear();
    bus.exitedBusy = false;
}

void SetInitResult(int result)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    TheBus().initResult = result;
}

void AddInterface(int vendorId, int productId, const std::wstring& name, const std::string& path)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    TheBus().interfaces.push_back({vendorId, productId, name, path});
}

void PushReport(const std::string& path, const Report& report)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    TheBus().reports[path].push_back(report);
}

bool ReportsPending(const std::string& path)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    // Looking up an unknown path creates an empty queue for it, so the answer is simply false.
    return !TheBus().reports[path].empty();
}

std::vector<Report> Writes(const std::string& path)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    return TheBus().writes[path];
}

int OpenHandles()
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    return TheBus().open;
}

bool ExitedWhileBusy()
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    return TheBus().exitedBusy;
}

} // namespace HidapiFake

extern "C" {

int hid_init(void)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    return TheBus().initResult;
}

int hid_exit(void)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    // The flag stays set until Reset, even if the handle is closed afterwards.
    if (bus.open > 0)
        bus.exitedBusy = true;
    return 0;
}

// The vendor and product arguments are ignored: every interface on the bus is listed, in the order
// added, and the caller has to filter.
struct hid_device_info* hid_enumerate(unsigned short, unsigned short)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    hid_device_info* first = nullptr;
    // Points at the link to fill next, first the head and then each entry's own next, so the list
    // is built in order without a special case for the first entry. An empty bus gives null.
    hid_device_info** next = &first;
    for (const Interface& entry : TheBus().interfaces) {
        // The parentheses zero the structure, which ends the list at the last entry and leaves the
        // unset strings null for the later delete[].
        auto* info = new hid_device_info();
        info->path = CopyText(entry.path);
        info->vendor_id = static_cast<unsigned short>(entry.vendorId);
        info->product_id = static_cast<unsigned short>(entry.productId);
        info->product_string = entry.name.empty() ? nullptr : CopyText(entry.name);
        *next = info;
        next = &info->next;
    }
    return first;
}

void hid_free_enumeration(struct hid_device_info* devs)
{
    while (devs) {
        // The link has to be read before its entry is deleted.
        hid_device_info* next = devs->next;
        delete[] devs->path;
        delete[] devs->product_string;
        delete devs;
        devs = next;
    }
}

hid_device* hid_open_path(const char* path)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    for (const Interface& entry : TheBus().interfaces) {
        if (entry.path == path) {
            ++TheBus().open;
            return new hid_device{entry.path};
        }
    }
    return nullptr;
}

int hid_set_nonblocking(hid_device*, int)
{
    return 0;
}

// Never waits: with no report queued it returns 0 at once. A report is taken off the queue whole,
// so reading one of 8 bytes into a 5-byte buffer returns 5 and the last 3 are lost.
int hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    std::deque<HidapiFake::Report>& queue = bus.reports[dev->path];
    if (queue.empty())
        return 0;
    const HidapiFake::Report report = queue.front();
    queue.pop_front();
    const size_t count = std::min(length, report.size());
    std::memcpy(data, report.data(), count);
    return static_cast<int>(count);
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    // Records the buffer exactly as passed, including whatever the caller put in its first byte,
    // and does not check that the path is still on the bus.
    TheBus().writes[dev->path].emplace_back(data, data + length);
    return static_cast<int>(length);
}

void hid_close(hid_device* dev)
{
    {
        std::lock_guard<std::mutex> lock(TheBus().mutex);
        --TheBus().open;
    }
    delete dev;
}

} // extern "C"
