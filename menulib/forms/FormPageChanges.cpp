#include "forms/FormPageChanges.h"

// Marks the changes as under way while it lives; when it goes (also when a change ends by an exception) nothing is
// left waiting.
class FormPageChanges::UnderWay {
public:
    explicit UnderWay(FormPageChanges& changes) : m_changes(changes) { m_changes.m_underWay = true; }
    ~UnderWay()
    {
        m_changes.m_waiting.clear();
        m_changes.m_underWay = false;
    }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;

private:
    FormPageChanges& m_changes;
};

void FormPageChanges::Make(std::function<void()> change)
{
    if (m_underWay) {
        m_waiting.push_back(std::move(change));
        return;
    }
    const UnderWay underWay(*this);
    change();
    for (int chained = 0; !m_waiting.empty(); ++chained) {
        if (chained == kMaxChainedChanges) {
            m_neverSettles();
            return;
        }
        const std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
}
