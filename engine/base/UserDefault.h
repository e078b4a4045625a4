// The engine's persistent key/value store for small settings.
//
// Booleans, numbers, texts and byte blocks live under text keys in a typed
// file, "settings.xml" in the writable directory, written by `flush` and when
// the instance is destroyed. Older versions kept settings in "UserDefault.xml"
// in the caches directory; on every access a key still found there is moved
// into the store and removed from that file, so an old value can never come
// back. A key the store holds is never read from the legacy file: the store's
// value is the newer one. The game's progress is not kept here (it has its
// own save file).
#pragma once

#include <map>
#include <string>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Flushes and deletes the instance; the next getInstance starts afresh.
    static void destroyInstance();

    virtual ~UserDefault();

    // A missing key gives the default. A null key gives the default, and
    // setting it does nothing.
    virtual bool getBoolForKey(const char* key, bool defaultValue = false);
    virtual int getIntegerForKey(const char* key, int defaultValue = 0);
    virtual float getFloatForKey(const char* key, float defaultValue = 0.0f);
    virtual double getDoubleForKey(const char* key, double defaultValue = 0.0);
    virtual std::string getStringForKey(const char* key, const std::string& defaultValue = "");
    virtual Data getDataForKey(const char* key, const Data& defaultValue = Data::Null);

    // Setters change the store in memory; flush writes it. A text is kept up
    // to its first NUL (logged); byte blocks keep every byte.
    virtual void setBoolForKey(const char* key, bool value);
    virtual void setIntegerForKey(const char* key, int value);
    virtual void setFloatForKey(const char* key, float value);
    virtual void setDoubleForKey(const char* key, double value);
    virtual void setStringForKey(const char* key, const std::string& value);
    virtual void setDataForKey(const char* key, const Data& value);

    // Writes the store atomically when it changed since the last write.
    virtual void flush();

    const std::string& getSettingsPath() const { return _settingsPath; }
    const std::string& getLegacyPath() const { return _legacyPath; }

protected:
    UserDefault();

private:
    struct Entry {
        Value value;
        // Byte blocks are kept as the bytes of a string value.
        bool isData = false;
    };

    const Entry* find(const char* key) const;
    void store(const char* key, Value value, bool isData = false);
    void load();
    template <typename Accept>
    bool migrateLegacy(const char* key, Accept accept);
    void dropLegacy(const char* key);

    std::map<std::string, Entry> _entries;
    std::string _settingsPath;
    std::string _legacyPath;
    bool _dirty = false;
};

}  // namespace engine
