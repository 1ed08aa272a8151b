#include "agent/main/AudioFileDevice.h"

#include "voiceengine/audio/AudioDevice.h"

#include <QByteArray>
#include <QtGlobal>

bool registerAudioFileDevice()
{
    const QByteArray path = qgetenv("QELTO_AGENT_WAV_AUDIO");
    if (path.isEmpty())
        return false;
    qvoe::RegisterWavDevice("wav:qelto-agent", qgetenv("QELTO_AGENT_WAV_MICROPHONE").toStdString(), path.toStdString());
    return true;
}
