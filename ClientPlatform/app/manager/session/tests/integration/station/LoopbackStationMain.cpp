// A second station for the end-to-end call tests, in a process of its own
// (the core's managers are one per process): the loopback station with its
// real audio, registered over TLS as a subscriber of a kamailio that the
// test started, answering every call at once. It plays its input file as the
// microphone and records what it plays; it runs until the stop file
// appears, then unregisters, completes its recording and ends (exit 0).
//
//   loopback_station <user> <password> <registrar TLS port> <CA file>
//                    <input.wav> <output.wav> <media encryption list, or "-">
//                    <stop file>
//
// It writes "station ready" once registered, and the reason when it fails.
#include "manager/session/tests/SessionLoopbackStation.h"
#include "manager/session/tests/StationAudio.h"

#include "testing/WaitUntil.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// How long the station waits for its stop file before it ends anyway.
constexpr std::chrono::minutes kStationLifetime{5};

int Fail(const std::string& error)
{
    std::printf("station failed: %s\n", error.c_str());
    std::fflush(stdout);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 9)
        return Fail("usage: loopback_station <user> <password> <registrar TLS port> <CA file> <input.wav> "
                    "<output.wav> <encryption|-> <stop file>");
    const std::string user = argv[1];
    const std::string encryption = argv[7];
    const std::string stopFile = argv[8];
    CSessionLoopbackStation station;
    CStationAudio audio;
    std::string error;
    if (!station.Open(error))
        return Fail(error);
    if (!UseMediaEncryption(encryption == "-" ? nullptr : Utils::NarrowToWide(encryption.c_str()).GetString()))
        return Fail("the media encryption could not be set");
    if (!audio.Start(user, argv[5], argv[6], error))
        return Fail(error);
    station.UseMediaManager(&audio.Manager());
    station.ActAs(user, argv[2], std::atoi(argv[3]), argv[4]);
    if (!station.StartAlice(error, CSessionLoopbackStation::kLoopTls) || !CSessionLoopbackStation::SetAutoAnswerMode(3))
        return Fail(error);
    std::printf("station ready\n");
    std::fflush(stdout);

    TestThreads::WaitUntil([&] { return access(stopFile.c_str(), F_OK) == 0; }, kStationLifetime);
    station.StopAlice();
    audio.Stop();
    station.Close();
    std::printf("station done\n");
    std::fflush(stdout);
    return 0;
}
