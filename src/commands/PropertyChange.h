#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace kv {

struct PropertyChangeEvent {
    const void* source = nullptr;
    QString propertyName;
    QVariant oldValue;
    QVariant newValue;
};

class PropertyChangeListener {
public:
    virtual ~PropertyChangeListener() = default;
    virtual void propertyChange(const PropertyChangeEvent& event) = 0;
};

// The listeners of one source; they are told synchronously, in the order added.
class PropertyChangeSupport {
public:
    explicit PropertyChangeSupport(const void* source) : source_(source) {}

    void addPropertyChangeListener(PropertyChangeListener* listener)
    {
        if (listener)
            listeners_.append(listener);
    }
    void removePropertyChangeListener(PropertyChangeListener* listener) { listeners_.removeOne(listener); }
    const QList<PropertyChangeListener*>& listeners() const { return listeners_; }
    void firePropertyChange(const QString& name, const QVariant& oldValue, const QVariant& newValue)
    {
        const PropertyChangeEvent event{source_, name, oldValue, newValue};
        for (PropertyChangeListener* l : QList<PropertyChangeListener*>(listeners_))
            l->propertyChange(event);
    }

private:
    const void* source_;
    QList<PropertyChangeListener*> listeners_;
};

}  // namespace kv
