// CLineSet: handing a line's attachments to the layer above by their ids.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/support/LMAttachment.h"
#include "sipua/support/LMBodyPart.h"
#include "sipua/support/Text.h"

#include <cctype>
#include <limits>

namespace ZHSIP {

namespace {

// The decimal attachment id of the text; 0 (no attachment has it) for a
// text that is not a number or exceeds 64 bits.
uint64_t ParseAttachmentId(const char* text)
{
    uint64_t id = 0;
    for (const char* digit = text; *digit != '\0'; ++digit) {
        if (!std::isdigit(static_cast<unsigned char>(*digit)))
            return 0;
        const uint64_t value = static_cast<uint64_t>(*digit - '0');
        if (id > (std::numeric_limits<uint64_t>::max() - value) / 10)
            return 0;
        id = id * 10 + value;
    }
    return id;
}

} // namespace

uint32_t CLineSet::GetAttachment(int32_t lineId, const char* attachmentId, sLMAttachment* out)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::GetAttachment: line id= <%d>, attachment id=<%s>.\n", lineId,
                       attachmentId != nullptr ? attachmentId : "");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::GetAttachment: ERROR - invalid line number <%d>\n",
                            lineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    if (IsBlank(attachmentId)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::GetAttachment: ERROR - invalid attachment ID <%s> for line number <%d>\n",
                            attachmentId != nullptr ? attachmentId : "", lineId);
        return LineSetFailure(kInvalidAttachmentId);
    }
    if (out == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::GetAttachment: ERROR - receive buffer not allocated for line number <%d>\n",
                            lineId);
        return LineSetFailure(kInsufficientMemory);
    }

    const uint64_t id = ParseAttachmentId(attachmentId);
    int32_t position = 0;
    CLMBodyPart* match = nullptr;
    for (auto* part = static_cast<CLMBodyPart*>(line->mAttachments.GetFirst()); part != nullptr;
         part = static_cast<CLMBodyPart*>(line->mAttachments.GetNext()), ++position) {
        if (part->GetId() == id) {
            match = part;
            break;
        }
    }
    line->mAttachments.EndIteration();
    if (match == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::GetAttachment: ERROR - could not find attachment ID <%s> for line number <%d>\n",
                            attachmentId, lineId);
        return LineSetFailure(kInvalidAttachmentId);
    }
    // The attachments before the match are passed over for good.
    for (; position > 0; --position)
        delete static_cast<CLMBodyPart*>(line->mAttachments.RemoveAt(0));
    if (match->GetDetails(*out) == 0)
        return LineSetFailure(kInsufficientMemory);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::GetAttachment for lineID <%d> - done\n", lineId);
    // A line that only carried a notice has served its purpose once its last
    // attachment was fetched.
    if (line->mReleaseAfterAttachments != 0 && line->mAttachments.GetCount() == 1)
        ResetLine(line);
    return kSuccessCode;
}

} // namespace ZHSIP
