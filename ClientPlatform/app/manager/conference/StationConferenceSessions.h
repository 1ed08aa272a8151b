#pragma once
// Control::CWJPConferenceSessionFactory: the conference sessions that
// mirror the H.323 station's named conferences, built for the station's call
// control: each is a CWJPConferenceSession under the station's conference
// id, driven through the call control's interface.
#include "manager/h323/calls/ConferenceSessionLink.h"

namespace Control {

class CWJPConferenceSessionFactory : public IWJPConferenceSessionFactory {
public:
    std::unique_ptr<IWJPConferenceSession> CreateWJPConferenceSession(const CConference& record,
                                                                      int32_t conferenceId) override;
};

} // namespace Control
