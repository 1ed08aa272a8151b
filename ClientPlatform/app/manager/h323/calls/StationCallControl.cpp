#include "manager/h323/calls/StationCallControl.h"

namespace H323Control {

CStationCallControl::CStationCallControl(const CStationCallLinks& links)
    : m_stationCalls(*links.station), m_uplink(*links.station, *links.processor, links.channel, *links.config),
      m_downlink(*links.station, *links.processor, m_uplink, *links.config),
      m_sessions(*links.station, m_uplink, m_sequences),
      m_sequences(*links.station, m_uplink, *links.config, links.dialingRules, links.playTone,
                  links.next ? *links.next : static_cast<ICallSequences&>(m_sessions)),
      m_controller(Ports(links))
{
    m_uplink.Attach(m_controller);
    m_downlink.Attach(m_controller);
    m_sequences.Attach(m_controller);
    m_sessions.Attach(m_controller);
}

CCallControllerPorts CStationCallControl::Ports(const CStationCallLinks& links)
{
    CCallControllerPorts ports;
    ports.station = &m_stationCalls;
    ports.dialingRules = links.dialingRules;
    ports.contactFromExtension = links.contactFromExtension;
    ports.buttons = &m_uplink;
    ports.sequences = &m_sequences;
    ports.channel = links.channel;
    ports.downlink = &m_downlink;
    ports.stateLock = links.stateLock;
    ports.conferenceSessions = links.conferenceSessions;
    return ports;
}

} // namespace H323Control
