// A labelled group of buttons of which the one for the current value is marked pressed:
// the segmented control (text only) and the picture buttons (a picture over the text).
// A hint under the group also describes it.
import { useId, type ReactNode } from 'react';
import './fields.css';

export interface ButtonChoice<T> {
  value: T;
  label: string;
  picture?: ReactNode;
}

export function ButtonGroup<T extends string>({
  label,
  hint,
  value,
  choices,
  onChange,
  variant = 'segmented',
}: {
  label: string;
  hint?: ReactNode;
  value: T;
  choices: readonly ButtonChoice<T>[];
  onChange(value: T): void;
  variant?: 'segmented' | 'pictures';
}) {
  const id = useId();
  return (
    <div className="field">
      <span id={`${id}-label`} className="field__label">
        {label}
      </span>
      <div
        role="group"
        aria-labelledby={`${id}-label`}
        aria-describedby={hint ? `${id}-hint` : undefined}
        className={`button-group button-group--${variant}`}
      >
        {choices.map((choice) => (
          <button
            key={choice.value}
            type="button"
            className="button-group__item"
            aria-pressed={choice.value === value}
            data-value={choice.value}
            onClick={() => onChange(choice.value)}
          >
            {choice.picture}
            <span className="button-group__text">{choice.label}</span>
          </button>
        ))}
      </div>
      {hint && (
        <p id={`${id}-hint`} className="field__hint">
          {hint}
        </p>
      )}
    </div>
  );
}
