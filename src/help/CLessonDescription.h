#pragma once

#include <QString>

// One entry of the lesson catalogue: its title, its description, the
// absolute path of its content and the kind of that content.
class CLessonDescription
{
public:
    CLessonDescription(QString name, QString description, QString path, int kindId);

    QString getName() const { return name; }
    QString getDesc() const { return description; }
    QString getPath() const { return path; }
    int getRenderKindId() const { return kindId; }

private:
    QString name;
    QString description;
    QString path;
    int kindId = -1;
};
