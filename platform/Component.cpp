/*
 * Keeps each owner's list in step as objects are made and destroyed.
 */
#include "platform/Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner)
    : FOwner(AOwner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    while (!FComponents.empty())
        delete FComponents.back(); // its destructor removes it from the list
    if (FOwner) {
        auto& siblings = FOwner->FComponents;
        // This object is still in its owner's list here, so find succeeds.
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
}
