// The program qelto-agent.
#include "agent/main/AgentMain.h"

int main(int argc, char** argv)
{
    return agent_main(argc, argv);
}
