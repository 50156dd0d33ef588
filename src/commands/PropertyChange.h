/*
 * Passes the property changes of a source on to its registered listeners, which it holds as plain
 * pointers and does not own.
 */
#pragma once

#include "network/device/ConfigValue.h"

#include <QList>
#include <QString>

namespace kv {

// The listeners of one source; they are told synchronously, in the order added.
class PropertyChangeSupport {
public:
    explicit PropertyChangeSupport(const void* source) : source_(source) {}

    void addPropertyChangeListener(PropertyChangeListener* listener)
    {
        if (listener)
            listeners_.append(listener);
    }
    // A listener added twice is told twice; this takes out one of its entries.
    void removePropertyChangeListener(PropertyChangeListener* listener) { listeners_.removeOne(listener); }
    const QList<PropertyChangeListener*>& listeners() const { return listeners_; }
    void firePropertyChange(const QString& name, const ConfigValue& oldValue, const ConfigValue& newValue)
    {
        const PropertyChangeEvent event{source_, name, oldValue, newValue};
        // The loop walks a copy, so a listener may add or remove listeners while it is being told;
        // such changes count from the next event.
        for (PropertyChangeListener* l : QList<PropertyChangeListener*>(listeners_))
            l->propertyChange(event);
    }

private:
    const void* source_;
    QList<PropertyChangeListener*> listeners_;
};

}  // namespace kv
