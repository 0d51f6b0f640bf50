#pragma once
// An object that may be owned by another: the owner destroys what it owns when it is destroyed,
// and an owned object destroyed first leaves its owner's list.
#include <cstddef>
#include <vector>

class TComponent {
public:
    explicit TComponent(TComponent* AOwner);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int AIndex) const { return FComponents.at(static_cast<size_t>(AIndex)); }

private:
    TComponent* FOwner;
    std::vector<TComponent*> FComponents;
};
