// The statistics text of one call: labels, order, number forms.
#include "media/wrtc/CallStatistics.h"

#include <gtest/gtest.h>

using namespace WEQMedia;

// Compares the whole text, so a changed label, a moved line, an extra field or a separator after
// the last value fails the test.
TEST(CallStatisticsTest, FieldsInOrderWithUnsignedFormsAndNoTrailingSeparator)
{
    CCallStatistics s;
    s.remoteHost = "192.0.2.7";
    s.remotePort = 70000; // written as 16 bits: 4464
    s.receiveCodec = "PCMU\\8000\\64";
    s.transmitCodec = "G729\\8000\\8";
    s.fractionLost = 0x10005; // 16 bits: 5
    s.cumulativeLost = 12;
    s.extendedHighestSequence = 99999; // not written
    s.jitterSamples = 80;
    s.averageJitterMs = 3;
    // Printed as 32 bits without a sign, -1 becomes 4294967295.
    s.maximumJitterMs = -1; // unsigned
    s.discardedPackets = 2;
    s.roundTripMs = 40;
    s.roundTripMaximumMs = 55;
    s.roundTripMinimumMs = 20;
    s.roundTripAverageMs = 35;
    s.deadDetections = 1;
    s.aliveDetections = 9;
    s.bytesSent = 1600;
    s.packetsSent = 10;
    s.bytesReceived = 3200;
    s.packetsReceived = 20;
    // The order of the text is not the order in which the fields are set above: the round-trip
    // times come before the cumulative loss, and the discarded packets after the detections.
    // Neighbouring lines carry different values, so two swapped fields would show.
    EXPECT_EQ(FormatCallStatistics(s, "\n"), "Destination IP:\t192.0.2.7\n"
                                             "Port:\t4464\n"
                                             "Rx codec:\tPCMU\\8000\\64\n"
                                             "Tx codec:\tG729\\8000\\8\n"
                                             "Fraction Lost:\t5\n"
                                             "RTT last (Ms):\t40\n"
                                             "RTT Max (Ms):\t55\n"
                                             "RTT Min (Ms):\t20\n"
                                             "RTT Avg (Ms):\t35\n"
                                             "Cumulative Lost (packets):\t12\n"
                                             "Jitter (samples):\t80\n"
                                             "Jitter Avg (Ms):\t3\n"
                                             "Jitter Max (Ms):\t4294967295\n"
                                             "Number of dead detections:\t1\n"
                                             "Number of alive detections:\t9\n"
                                             "Discarded packets:\t2\n"
                                             "Tx (bytes):\t1600\n"
                                             "Tx (packets):\t10\n"
                                             "Rx (bytes):\t3200\n"
                                             "Rx (packets):\t20");
    // A fresh record: empty texts and zeros, any separator.
    const std::string empty = FormatCallStatistics(CCallStatistics(), " | ");
    // The 33 characters are 16 for the first label and its tab, 3 for the separator, 7 for the
    // port, 3 for the next separator and 4 of the following label. An empty host still keeps its
    // label and tab.
    EXPECT_EQ(empty.substr(0, 33), "Destination IP:\t | Port:\t0 | Rx c");
    // The last 15 characters are the final label, its tab and the zero, so nothing follows the
    // last value with this separator either.
    EXPECT_EQ(empty.substr(empty.size() - 15), "Rx (packets):\t0");
}
