// The page changes of a form manager (switch, back, close, load), made one at a time. A change asked for while
// another is being made, as a page's enter or exit action asks, waits until that one is done; the changes waiting
// then run in the order they were asked for. Changes that keep setting off further changes never settle: past a
// bound the pages are given up for lost.
#pragma once
#include <deque>
#include <functional>

class FormPageChanges {
public:
    // How many changes one change may set off, one after another, before they are taken as never settling.
    static constexpr int kMaxChainedChanges = 100;

    // neverSettles runs (and should not return) when a chain of changes passes the bound.
    explicit FormPageChanges(std::function<void()> neverSettles) : m_neverSettles(std::move(neverSettles)) {}

    // Whether a change is being made: a change asked for now waits.
    bool IsUnderWay() const { return m_underWay; }
    // Makes the change now, then every change asked for meanwhile; while another is under way it waits instead.
    void Make(std::function<void()> change);

private:
    class UnderWay;

    std::function<void()> m_neverSettles;
    std::deque<std::function<void()>> m_waiting;
    bool m_underWay = false;
};
