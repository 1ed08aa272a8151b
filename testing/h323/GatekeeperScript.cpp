/*
 * Turns the text of a step file into the list of steps a test gatekeeper runs. The loader reads
 * the whole file and hands it to the parser, which takes each line in turn: it cuts the comment,
 * puts in the variables, splits the rest into words and unfolds a download into its expect and
 * reply pairs. The first line that cannot be read ends the parse with an empty list and an error
 * that names the line.
 */
#include "testing/h323/GatekeeperScript.h"

#include <fstream>
#include <set>
#include <sstream>

namespace TestH323 {

namespace {

const std::set<std::string> kGatekeeperActions = {"expect",   "reply",   "send",   "ignore",
                                                  "download", "connect", "closed", "open"};
// Steps that name no RAS message.
const std::set<std::string> kGatekeeperBareActions = {"download", "connect", "closed", "open"};

// Replaces in place and stops at the first name without a value, leaving the text half replaced,
// so the caller must drop the line on false.
bool Substitute(std::string& text, const std::map<std::string, std::string>& variables, std::string& error)
{
    for (size_t start = text.find("${"); start != std::string::npos; start = text.find("${", start)) {
        const size_t end = text.find('}', start);
        if (end == std::string::npos) {
            error = "an unclosed ${";
            return false;
        }
        const std::string name = text.substr(start + 2, end - start - 2);
        const auto found = variables.find(name);
        if (found == variables.end()) {
            error = "no value for ${" + name + "}";
            return false;
        }
        text.replace(start, end - start + 1, found->second);
        // Goes on behind the inserted value, so a value that itself contains "${" is not expanded
        // again and cannot loop.
        start += found->second.size();
    }
    return true;
}

// "download [more=N] [release=TEXT] [facs=...] [setType=N] [buttons=...]":
// the station data download's four switch-information requests, each
// expected and answered (step N first with more data to come), the answers
// with the fields given.
void AppendDownloadSteps(const SGatekeeperStep& download, std::vector<SGatekeeperStep>& steps)
{
    const int more = download.Number("more", 0);
    // With more=2 the second request is asked twice, first answered with result 2 and then with 1,
    // which makes ten steps. Without `more`, or with a number outside 1 to 4, it is the plain
    // eight.
    for (int info = 1; info <= 4; ++info)
        for (int answer = info == more ? 0 : 1; answer < 2; ++answer) {
            SGatekeeperStep expect{"expect", "nonStandardMessage", {{"info", std::to_string(info)}}, download.line};
            SGatekeeperStep reply = expect;
            reply.action = "reply";
            reply.fields["result"] = answer == 0 ? "2" : "1";
            static const char* const kAnswerFields[] = {"release", "facs", "setType", "buttons"};
            // The order of the names is the order of the requests: request 1 takes `release`,
            // request 4 takes `buttons`. A repeated request carries its field in both answers.
            const char* const field = kAnswerFields[info - 1];
            if (download.Has(field))
                reply.fields[field] = download.Field(field);
            steps.push_back(expect);
            steps.push_back(reply);
        }
}

} // namespace

std::string SGatekeeperStep::Field(const std::string& name, const std::string& otherwise) const
{
    const auto found = fields.find(name);
    return found == fields.end() ? otherwise : found->second;
}

// std::stoi throws when the field is there but does not start with a number; `otherwise` stands in
// only for a field that is absent.
int SGatekeeperStep::Number(const std::string& name, int otherwise) const
{
    const auto found = fields.find(name);
    return found == fields.end() ? otherwise : std::stoi(found->second);
}

std::vector<SGatekeeperStep>
ParseGatekeeperScript(const std::string& text, const std::map<std::string, std::string>& variables, std::string& error)
{
    std::vector<SGatekeeperStep> steps;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // The comment goes before the variables are put in, so a "${" inside a comment needs no
        // value, and a "#" inside a value stays.
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        if (!Substitute(line, variables, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return {};
        }
        std::istringstream words(line);
        SGatekeeperStep step;
        step.line = number;
        if (!(words >> step.action))
            continue;
        // The message word is read only for actions that need one. After a bare action the next
        // word is already a field, as in "download more=2".
        if (kGatekeeperActions.count(step.action) == 0 ||
            (kGatekeeperBareActions.count(step.action) == 0 && !(words >> step.message))) {
            error = "line " + std::to_string(number) + ": not a step: " + line;
            return {};
        }
        std::string field;
        while (words >> field) {
            const size_t equals = field.find('=');
            if (equals == std::string::npos || equals == 0) {
                error = "line " + std::to_string(number) + ": not name=value: " + field;
                return {};
            }
            // The first "=" splits, so the value may hold more of them or be empty. A name given
            // twice keeps its last value.
            step.fields[field.substr(0, equals)] = field.substr(equals + 1);
        }
        if (step.action == "download")
            AppendDownloadSteps(step, steps);
        else
            steps.push_back(step);
    }
    return steps;
}

std::vector<SGatekeeperStep>
LoadGatekeeperScript(const std::string& path, const std::map<std::string, std::string>& variables, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseGatekeeperScript(text.str(), variables, error);
}

} // namespace TestH323
